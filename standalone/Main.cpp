#include "VornixApp.h"

START_JUCE_APPLICATION (vornix::VornixApp)
