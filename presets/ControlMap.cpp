/*
 * Holds which parameters each controller drives and over what range, and turns controller values
 * into smoother targets. The forward table leads from a controller (type and number) to its rows,
 * one per parameter, and the reverse table from a parameter to its one controller; every change
 * has to keep both in step. Learn requests go into a queue without a lock and become rows in
 * processAssignments. The XML methods write the forward table grouped by controller and rebuild
 * both tables through assign. One lock, shared by all maps, guards the tables.
 */
#include "ControlMap.h"

#include "NumberText.h"
#include "ParameterSmoother.h"

#include "OwnFileLimits.h"
#include "OwnFiles.h"
#include "OwnXmlFiles.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vornix {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The words for types 0, 1 and 2 in map files.
constexpr const char* typeWords[] = { "none", "cc", "nrpn" };

const char* typeWord (int type) noexcept
{
    // A type outside the table is written as "none", so no index runs past the words.
    return type >= 0 && type < (int) std::size (typeWords) ? typeWords[type] : typeWords[ControlMap::none];
}

int typeFromWord (const juce::String& word) noexcept
{
    // Starts after "none", since that word and any unknown one end in the same result. The words
    // match by exact case, unlike element and attribute names: "NRPN" is read as none.
    for (int t = ControlMap::controller; t < (int) std::size (typeWords); ++t)
        if (word == typeWords[t])
            return t;

    return ControlMap::none;
}

// Element and attribute names in map files match without regard to case.
std::optional<juce::String> findAttribute (const juce::XmlElement& e, const char* attributeName)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (e.getAttributeName (i).equalsIgnoreCase (attributeName))
            return e.getAttributeValue (i);

    return std::nullopt;
}

int intAttribute (const juce::XmlElement& e, const char* attributeName, int fallback)
{
    auto text = findAttribute (e, attributeName);
    // The fallback stands in only for an attribute that is absent; one that is present is parsed
    // with 0 as its default.
    return text ? NumberText::parseInt (*text, 0) : fallback;
}

double doubleAttribute (const juce::XmlElement& e, const char* attributeName, double fallback)
{
    auto text = findAttribute (e, attributeName);
    return text ? NumberText::parseDouble (*text, 0.0) : fallback;
}

template <typename Visit>
void forEachChildNamed (const juce::XmlElement& parent, const char* tag, Visit&& visit)
{
    // Visits direct children only, in file order.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            visit (*child);
}

} // namespace

ControlMap::ControlMap (int mapId, const juce::String& mapName)
    : id (mapId), name (mapName)
{
}

ControlMap::ControlMap (const ControlMap& other)
    : id (-1)
{
    *this = other;
}

ControlMap& ControlMap::operator= (const ControlMap& other)
{
    if (this != &other)
    {
        // The lock is static, so taking it once covers both this map and the other, and two maps
        // copied into each other cannot deadlock.
        Lock lock (getLock());
        forward = other.forward;
        reverse = other.reverse;
        id = other.id;
        name = other.name;
        // Requests still queued are copied as well. The map lock does not hold off
        // requestAssignment, so the caller must keep the audio thread out, as the control manager
        // does with its manager lock.
        requests = other.requests;
    }

    return *this;
}

std::recursive_mutex& ControlMap::getLock() noexcept
{
    static std::recursive_mutex mapLock;
    return mapLock;
}

// Finds the row of one parameter under a controller. A negative parameter asks for the
// controller's first row, whichever parameter it drives. The caller holds the lock.
ControlMap::Table::iterator ControlMap::findRow (int type, int control, int parameter)
{
    auto [first, last] = forward.equal_range ({ type, control });

    if (parameter < 0)
        return first != last ? first : forward.end();

    auto row = std::find_if (first, last, [parameter] (auto& r) { return r.second.parameter == parameter; });
    // The end of the controller's range may be the first row of another controller, so a miss is
    // turned into the table's end, the one value that callers test for.
    return row != last ? row : forward.end();
}

ControlMap::Table::const_iterator ControlMap::findRow (int type, int control, int parameter) const
{
    // The lookup changes nothing, so the const version can borrow the other one.
    return const_cast<ControlMap*> (this)->findRow (type, control, parameter);
}

void ControlMap::eraseRow (Table::iterator row)
{
    // The reverse entry goes first because its key is read from the row, which the next line
    // destroys.
    reverse.erase (row->second.parameter);
    forward.erase (row);
}

// Gives the parameter to one controller, taking it from any other. With parameter 5 on controller
// 7, assigning it to controller 10 erases its row under 7, leaves the other rows of 7 alone and
// adds a row under 10 with the range 0..1.
void ControlMap::assign (int type, int control, int parameter)
{
    Lock lock (getLock());
    const Key key { type, control };
    auto existing = reverse.find (parameter);

    if (existing != reverse.end())
    {
        // The same controller again keeps the row, and with it the bounds the user has set.
        if (existing->second == key)
            return;

        auto [first, last] = forward.equal_range (existing->second);
        auto row = std::find_if (first, last, [parameter] (auto& r) { return r.second.parameter == parameter; });

        if (row != last)
            forward.erase (row);

        // Erased only now, because the search above still reads the old controller from this
        // entry.
        reverse.erase (existing);
    }

    forward.emplace (key, Assignment { parameter, 0.0f, 1.0f });
    reverse[parameter] = key;
}

// Removes one parameter from the controller or, with a negative parameter, every row the
// controller has.
void ControlMap::removeAssignment (int type, int control, int parameter)
{
    Lock lock (getLock());

    if (parameter >= 0)
    {
        auto row = findRow (type, control, parameter);

        if (row != forward.end())
            eraseRow (row);

        return;
    }

    auto [first, last] = forward.equal_range ({ type, control });

    // The reverse entries are found through the rows, so they are cleared while the rows still
    // exist.
    for (auto row = first; row != last; ++row)
        reverse.erase (row->second.parameter);

    forward.erase (first, last);
}

void ControlMap::removeParameter (int parameter)
{
    Lock lock (getLock());
    auto existing = reverse.find (parameter);

    // Type and control are passed by value, so they stay valid when the call erases the entry they
    // came from. The call locks again, which the re-entrant lock allows.
    if (existing != reverse.end())
        removeAssignment (existing->second.type, existing->second.control, parameter);
}

void ControlMap::clearAssignments()
{
    Lock lock (getLock());
    forward.clear();
    reverse.clear();
}

float ControlMap::getAssignmentMin (int type, int control, int parameter) const
{
    Lock lock (getLock());
    auto row = findRow (type, control, parameter);
    // Without a row the answer is 0, and 1 from getAssignmentMax: the range that a new assignment
    // starts with.
    return row != forward.end() ? row->second.minimum : 0.0f;
}

float ControlMap::getAssignmentMax (int type, int control, int parameter) const
{
    Lock lock (getLock());
    auto row = findRow (type, control, parameter);
    return row != forward.end() ? row->second.maximum : 1.0f;
}

void ControlMap::setAssignmentMin (int type, int control, int parameter, float value)
{
    // A bound that is not finite would spoil every value scaled with it. The minimum may lie above
    // the maximum, which reverses the control.
    if (! std::isfinite (value))
        return;

    Lock lock (getLock());
    auto row = findRow (type, control, parameter);

    if (row != forward.end())
        row->second.minimum = value;
}

void ControlMap::setAssignmentMax (int type, int control, int parameter, float value)
{
    if (! std::isfinite (value))
        return;

    Lock lock (getLock());
    auto row = findRow (type, control, parameter);

    if (row != forward.end())
        row->second.maximum = value;
}

// Takes no map lock, and neither do the next two methods. The caller must keep the tables from
// changing meanwhile, as the control manager does by holding the manager lock.
int ControlMap::getAssignedControl (int parameter) const noexcept
{
    auto existing = reverse.find (parameter);
    return existing != reverse.end() ? existing->second.control : -1;
}

int ControlMap::getAssignedType (int parameter) const noexcept
{
    auto existing = reverse.find (parameter);
    return existing != reverse.end() ? existing->second.type : none;
}

bool ControlMap::isAssignedTo (int type, int control, int parameter) const noexcept
{
    auto existing = reverse.find (parameter);
    return existing != reverse.end() && existing->second == Key { type, control };
}

std::vector<int> ControlMap::getAssignedParameters() const
{
    Lock lock (getLock());
    std::vector<int> parameters;
    parameters.reserve (forward.size());

    for (auto& row : forward)
        parameters.push_back (row.second.parameter);

    return parameters;
}

// Compares the assignments and their bounds only; id, name and queued requests do not count. As a
// parameter has at most one row in a map, equal sizes and a match for each row here prove that the
// other map holds nothing more.
bool ControlMap::operator== (const ControlMap& other) const
{
    Lock lock (getLock());

    if (forward.size() != other.forward.size())
        return false;

    for (auto& [key, row] : forward)
    {
        auto [first, last] = other.forward.equal_range (key);
        // The capture gives row a name of its own because C++17 does not let a lambda capture a
        // structured binding directly.
        auto match = std::find_if (first, last, [&row = row] (auto& r) { return r.second.parameter == row.parameter; });

        if (match == last || match->second.minimum != row.minimum || match->second.maximum != row.maximum)
            return false;
    }

    return true;
}

void ControlMap::requestAssignment (int type, int control, int parameter, float value) noexcept
{
    // Touches only the queue, so the audio thread neither waits nor allocates. When the queue is
    // full, the request is dropped.
    requests.push ({ type, control, parameter, value });
}

void ControlMap::dispatchControl (ParameterSmoother* smoother, int type, int control, float value) noexcept
{
    // Tested before the clamp, which would let a NaN through; infinities are clamped to 0 or 1.
    if (std::isnan (value))
        return;

    value = std::clamp (value, 0.0f, 1.0f);

    std::unique_lock<std::recursive_mutex> lock (getLock(), std::try_to_lock);

    // The audio thread does not wait for an edit or a load to finish; this value is lost and the
    // next one takes effect.
    if (! lock.owns_lock())
        return;

    auto [first, last] = forward.equal_range ({ type, control });

    for (auto row = first; row != last; ++row)
    {
        auto& a = row->second;
        // Linear between the bounds: 0.5 in a range of 0.2 to 0.6 gives 0.4. With reversed bounds
        // of 1 and 0, a value of 0.25 gives 0.75.
        const float scaled = a.minimum + (a.maximum - a.minimum) * value;

        if (smoother != nullptr)
            smoother->setTarget (a.parameter, scaled);
    }
}

void ControlMap::processAssignments (ParameterSmoother* smoother)
{
    AssignmentRequest request;

    while (requests.pop (request))
    {
        // The row has to exist before the value is dispatched, or the new parameter would miss the
        // value that taught it. Other parameters on the same controller receive that value too.
        assign (request.type, request.control, request.parameter);
        dispatchControl (smoother, request.type, request.control, request.value);

        if (smoother != nullptr)
            smoother->addParameter (request.parameter);
    }
}

// Writes a root "map" with name and id, in it a second "map" named "map", and in that one
// "control" per controller with an "entry" per parameter. Parameters 3 and 9 on controller 7 make
// one control element with two entries.
std::unique_ptr<juce::XmlElement> ControlMap::createXml() const
{
    auto root = std::make_unique<juce::XmlElement> ("map");
    root->setAttribute ("name", name);
    root->setAttribute ("id", juce::String (id));

    auto* rows = root->createNewChildElement ("map");
    rows->setAttribute ("name", "map");

    juce::XmlElement* control = nullptr;
    Key controlKey;

    for (auto& [key, row] : forward)
    {
        // Rows with equal keys lie next to each other in the table, so a change of key is enough
        // to start the next control element.
        if (control == nullptr || ! (key == controlKey))
        {
            control = rows->createNewChildElement ("control");
            control->setAttribute ("type", typeWord (key.type));
            control->setAttribute ("id", juce::String (key.control));
            controlKey = key;
        }

        auto* entry = control->createNewChildElement ("entry");
        entry->setAttribute ("param", juce::String (row.parameter));
        entry->setAttribute ("min", NumberText::formatDouble ((double) row.minimum));
        entry->setAttribute ("max", NumberText::formatDouble ((double) row.maximum));
    }

    return root;
}

// Adds the rows of the file to those already held, without clearing the map first; a parameter
// that the file names moves to the controller given there. Name and id are taken before the root's
// tag is checked, so they may have changed even when the result is false.
bool ControlMap::readXml (const juce::XmlElement& root)
{
    if (auto text = findAttribute (root, "name"))
        name = *text;

    // A file without an id leaves the map the id it has.
    if (findAttribute (root, "id"))
        id = intAttribute (root, "id", 0);

    if (! root.getTagName().equalsIgnoreCase ("map"))
        return false;

    forEachChildNamed (root, "map", [this] (const juce::XmlElement& rows)
    {
        // An absent name differs from any text, so unnamed inner maps are skipped as well.
        if (findAttribute (rows, "name") != juce::String ("map"))
            return;

        forEachChildNamed (rows, "control", [this] (const juce::XmlElement& control)
        {
            const int controlNumber = intAttribute (control, "id", 0);
            const int type = typeFromWord (findAttribute (control, "type").value_or (juce::String()));

            forEachChildNamed (control, "entry", [&] (const juce::XmlElement& entry)
            {
                const auto minimum = (float) doubleAttribute (entry, "min", 0.0);
                // An absent bound is read as 0 and not as the usual 1, so an entry without "max"
                // ends at 0.
                const auto maximum = (float) doubleAttribute (entry, "max", 0.0);
                const int parameter = intAttribute (entry, "param", 0);

                // The assignment comes first because the bound setters change only a row that
                // exists. When a file names a parameter twice, the later entry wins.
                assign (type, controlNumber, parameter);
                setAssignmentMin (type, controlNumber, parameter, minimum);
                setAssignmentMax (type, controlNumber, parameter, maximum);
            });
        });
    });

    return true;
}

bool ControlMap::load (const std::string& folder, const std::string& path, juce::String& why)
{
    // Parsed from memory, so a document type in the file cannot pull other files in.
    auto root = os::readOwnXmlFile (folder, path, os::ownFileLimits::controlMap, why);

    if (root == nullptr)
    {
        // No root and no reason together stand for a file that is not there; other failures have
        // already filled in why.
        if (why.isEmpty())
            why = "it is missing";

        return false;
    }

    // A map holds a row per parameter at most; a file of far more rows is no map the product
    // wrote, and each row would be looked for among all the rows of its controller.
    int rows = 0;

    // Counts the elements on the third level whatever their names, before any row is added, so a
    // file that is turned away leaves the map as it was.
    for (auto* outer : root->getChildIterator())
        for (auto* control : outer->getChildIterator())
            rows += control->getNumChildElements();

    if (rows > os::ownFileLimits::controlMapRows)
    {
        why = "it holds more than " + juce::String (os::ownFileLimits::controlMapRows) + " rows";
        return false;
    }

    // Locked only now, so reading and parsing the file do not make dispatchControl drop values.
    // The lock then covers all rows, and no half-loaded map is dispatched from.
    Lock lock (getLock());
    return readXml (*root);
}

bool ControlMap::load (const juce::File& file)
{
    juce::String why;
    return load (file.getParentDirectory().getFullPathName().toStdString(), file.getFileName().toStdString(), why);
}

os::OwnFileWrite ControlMap::save (const std::string& folder, const std::string& path) const
{
    // Held until the file is replaced, so the text shows one state of the map; dispatchControl
    // drops its values until then.
    Lock lock (getLock());
    return os::replaceOwnFile (folder, path, createXml()->toString().toStdString());
}

os::OwnFileWrite ControlMap::save (const juce::File& file) const
{
    return save (file.getParentDirectory().getFullPathName().toStdString(), file.getFileName().toStdString());
}

} // namespace vornix
