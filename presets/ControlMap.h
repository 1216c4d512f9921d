#pragma once

#include "CircularFifo.h"

#include "OwnFiles.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vornix {

class ParameterSmoother;

/**
    One MIDI control map (a "configuration"): which controllers move which parameters, over
    which range, with the MIDI-learn requests waiting to become assignments.

    A controller is named by a key: type 1 is a continuous controller (0..127), type 2 a
    non-registered parameter number stored as 128 + (MSB * 128 + LSB); type 0 is none. One
    controller may drive several parameters (rows of one key keep their insertion order);
    a parameter has at most one controller.

    All maps share one re-entrant lock, the map lock, which guards both tables. The editing
    operations wait for it; dispatchControl, on the audio thread, only tries it. The
    request ring lies outside it: the audio thread pushes, the editor's thread drains.
    The reverse-table queries (getAssignedControl, getAssignedType, isAssignedTo) take no
    lock; callers hold the control manager's lock, under which every change of a map that
    a manager uses is made.
*/
class ControlMap
{
public:
    enum Type
    {
        none = 0,
        controller = 1,
        nrpn = 2
    };

    /** NRPN keys start here: control = nrpnBase + number. */
    static constexpr int nrpnBase = 128;
    /** Learn requests a map holds before new ones are dropped. */
    static constexpr int requestCapacity = 16;

    struct Key
    {
        int type = none;
        int control = -1;

        bool operator< (const Key& other) const noexcept
        {
            return type != other.type ? type < other.type : control < other.control;
        }

        bool operator== (const Key& other) const noexcept { return type == other.type && control == other.control; }
    };

    struct Assignment
    {
        int parameter = -1;
        float minimum = 0.0f;
        float maximum = 1.0f;
    };

    /** One MIDI-learn request; value is the controller value scaled to 0..1. */
    struct AssignmentRequest
    {
        int type = none;
        int control = -1;
        int parameter = -1;
        float value = 0.0f;
    };

    ControlMap (int id, const juce::String& name);
    ControlMap (const ControlMap& other);
    ControlMap& operator= (const ControlMap& other);

    /** The process-wide re-entrant map lock. */
    static std::recursive_mutex& getLock() noexcept;

    /** Assigns the controller to the parameter with range 0..1. A parameter assigned to
        another controller moves (its old row goes); assigning the same row again keeps it
        and its range. */
    void assign (int type, int control, int parameter);

    /** Removes the row (type, control) -> parameter; with a negative parameter, every row
        of the controller. */
    void removeAssignment (int type, int control, int parameter);

    /** Removes the parameter's row, if any. */
    void removeParameter (int parameter);

    void clearAssignments();

    /** The row's bounds; 0 and 1 when the row does not exist. A negative parameter names
        the controller's first row. */
    float getAssignmentMin (int type, int control, int parameter) const;
    float getAssignmentMax (int type, int control, int parameter) const;

    /** Sets a bound of an existing row; nothing otherwise, and nothing for values that
        are not finite. A negative parameter names the controller's first row. Bounds are
        not clamped: a minimum above the maximum inverts the controller. */
    void setAssignmentMin (int type, int control, int parameter, float value);
    void setAssignmentMax (int type, int control, int parameter, float value);

    /** The control of the parameter's controller, -1 when it has none. */
    int getAssignedControl (int parameter) const noexcept;
    /** The type of the parameter's controller, 0 when it has none. */
    int getAssignedType (int parameter) const noexcept;
    /** True only when the parameter's controller is exactly (type, control). */
    bool isAssignedTo (int type, int control, int parameter) const noexcept;

    /** The parameters of all rows, in row order. */
    std::vector<int> getAssignedParameters() const;

    int getId() const noexcept                  { return id; }
    void setId (int newId) noexcept             { id = newId; }
    juce::String getName() const                { return name; }
    void setName (const juce::String& newName)  { name = newName; }

    /** Equal when both hold the same rows (key, parameter) with the same bounds. */
    bool operator== (const ControlMap& other) const;
    bool operator!= (const ControlMap& other) const { return ! (*this == other); }

    /** Audio thread: queues a learn request; dropped silently when 16 are waiting. */
    void requestAssignment (int type, int control, int parameter, float value) noexcept;

    /** Audio thread: sends minimum + (maximum - minimum) * value of every row of the
        controller to the smoother as the new target. Drops the value when the map lock is
        busy or the value is not a number; values outside 0..1 are clamped. */
    void dispatchControl (ParameterSmoother* smoother, int type, int control, float value) noexcept;

    /** Editor's thread: turns the waiting learn requests into assignments, in order. Each
        is dispatched as a controller value, then the parameter gets a smoother entry. */
    void processAssignments (ParameterSmoother* smoother);

    /** Reads the map file at path below folder: its name and id when the root element
        carries them, and its rows, which add to the rows already here. Returns false, with
        why set for a log line, when the file cannot be read (it is one of the product's
        own: os::readOwnFile, capped) or parsed as plain XML (os::parseOwnXml), the map then
        staying as it was, or when its root element is not a map (no rows are read). */
    bool load (const std::string& folder, const std::string& path, juce::String& why);
    /** load of the file in its folder. */
    bool load (const juce::File& file);

    /** Writes the map file at path below folder, which must be missing or a regular file,
        through a temporary file of its own renamed over it (os::replaceOwnFile): the file
        keeps its access mode. When it cannot be written the old file stays as it was, and
        the answer holds the system's reason. */
    os::OwnFileWrite save (const std::string& folder, const std::string& path) const;
    /** save of the file in its folder. */
    os::OwnFileWrite save (const juce::File& file) const;

private:
    using Table = std::multimap<Key, Assignment>;

    std::unique_ptr<juce::XmlElement> createXml() const;
    bool readXml (const juce::XmlElement& root);

    Table::iterator findRow (int type, int control, int parameter);
    Table::const_iterator findRow (int type, int control, int parameter) const;
    void eraseRow (Table::iterator row);

    Table forward;
    std::map<int, Key> reverse;
    int id;
    juce::String name;
    CircularFifo<AssignmentRequest, requestCapacity> requests;
};

} // namespace vornix
