#pragma once

#include "AButton.h"
#include "AWindow.h"
#include "ButtonDescriptor.h"

namespace vornix {

class AMidiLearnPanel;

/**
    The "MIDI Control Setup" window: a small window of the widget tree, shown as its popup
    beside the widget whose parameter it sets up, holding the setup panel and a close box.
    It is not transient: a value popup never replaces it. Closing it hides it; whoever made
    it deletes it once hidden. User-interface thread only.
*/
class AMidiLearnWindow : public AWindow, public AButtonListener
{
public:
    /**
        Makes the window for parameter (its sliders write minimumParameter and
        maximumParameter) and shows it in widget's panel: to the right of the widget when
        the widget stands at most 500 px from the panel's left edge, else to its left; below
        it when it stands at most 160 px from the top, else above. The caller owns the
        window.
    */
    static AMidiLearnWindow* showNextTo (InstrumentInterface* instrument, AComponent* widget, int parameter,
                                         int minimumParameter, int maximumParameter);

    AMidiLearnWindow (InstrumentInterface* instrument, int parameter, int minimumParameter, int maximumParameter);
    ~AMidiLearnWindow() override;

    void draw (CDrawContext* context, int originX, int originY) override;
    void drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha) override;
    bool isTransient() override { return false; }

    /** The close box closes the window. */
    void buttonPressed (AButton* button, long buttons) override;
    void buttonReleased (AButton*, long) override {}

    /** Hides the window from the tree that shows it; learning goes on without a target. */
    void close();

    AMidiLearnPanel* getPanel() const noexcept { return panel; }
    AButton* getCloseButton() const noexcept { return closeButton; }

private:
    AMidiLearnPanel* panel;
    CBitmap* background;
    ButtonDescriptor closeButtonLook;
    AButton* closeButton;
};

} // namespace vornix
