#pragma once

#include "ADisplayStyle.h"
#include "AButton.h"
#include "AChoice.h"
#include "APanel.h"
#include "ButtonDescriptor.h"
#include "ChoiceDescriptor.h"
#include "SliderDescriptor.h"

#include <memory>
#include <string>

namespace vornix {

class ADisplay;
class ASlider;

/**
    The inside of the MIDI Control Setup window: the MIDI assignment of one parameter and
    the range it covers, shown live from the control manager and edited there at once. A
    controller is chosen from the control list (controllers 0 to 119), an NRPN from the MSB
    and LSB lists; the NRPN box switches between the two, the clear button removes the
    assignment, and the two sliders set the range's bounds through the learn-range values
    (279 and 280) of the instrument interface.

    Every control it writes lies in its kind's range: controllers 0 to 119 from the list
    (0 to 127 as learnt), NRPN keys 128 to 16511. User-interface thread only.
*/
class AMidiLearnPanel : public APanel, public AChoiceListener, public AButtonListener
{
public:
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 94;
    /** Items of the control list (controllers 0 to 119) and of the MSB and LSB lists. */
    static constexpr int kControlItems = 120;
    static constexpr int kByteItems = 128;
    /** The highest NRPN key: 128 + 127 x 128 + 127. */
    static constexpr int kLastNrpnControl = 16511;

    enum State
    {
        unassigned = 1,
        assigned = 2
    };

    /** The setup of parameter; the sliders write minimumParameter and maximumParameter. */
    AMidiLearnPanel (InstrumentInterface* instrument, int parameter, int minimumParameter, int maximumParameter);
    ~AMidiLearnPanel() override;

    void draw (CDrawContext* context, int originX, int originY) override;
    /** Shows the control manager's assignment, which MIDI learn may have changed. */
    void idle() override;

    void choiceChanged (AChoice* choice, int index) override;
    void buttonPressed (AButton* button, long buttons) override;
    void buttonReleased (AButton* button, long buttons) override;

    /** Takes the parameter's assignment and range from the instrument. */
    void readAssignment();
    /** Shows the state, the lists of the assignment's kind, and the range. */
    void updateWidgets();
    /** The window closed: learning, when on, goes on without a target. */
    void onClose();

    int getState() const noexcept { return state; }
    int getType() const noexcept { return type; }
    int getControl() const noexcept { return control; }
    int getParameter() const noexcept { return parameter; }
    const std::string& getParameterName() const noexcept { return name; }

    AChoice* getControlList() const noexcept { return controlList; }
    AChoice* getMsbList() const noexcept { return msbList; }
    AChoice* getLsbList() const noexcept { return lsbList; }
    AButton* getNrpnBox() const noexcept { return nrpnBox; }
    AButton* getClearButton() const noexcept { return clearButton; }
    ADisplay* getStatus() const noexcept { return status; }
    ASlider* getMinimumSlider() const noexcept { return minimumSlider; }
    ASlider* getMaximumSlider() const noexcept { return maximumSlider; }

private:
    /** Hands the panel's type and control to the instrument as the parameter's assignment. */
    void assign();

    std::string name;
    std::unique_ptr<ChoiceDescriptor> controlItems, msbItems, lsbItems;
    AChoice* controlList = nullptr;
    AChoice* lsbList = nullptr;
    AChoice* msbList = nullptr;
    ButtonDescriptor nrpnBoxLook;
    AButton* nrpnBox = nullptr;
    ADisplayStyle normalStyle;
    ADisplayStyle dimStyle;
    ADisplay* status = nullptr;
    ButtonDescriptor clearButtonLook;
    AButton* clearButton = nullptr;
    SliderDescriptor rangeLook;
    ASlider* minimumSlider = nullptr;
    ASlider* maximumSlider = nullptr;

    int state = unassigned;
    int type = 1;
    int control = -1;
    int parameter;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

} // namespace vornix
