/*
 * Passes a factory, so the application is made after JUCE is initialised.
 */
#include "MessageLoop.h"
#include "VornixApp.h"

int main (int argc, char* argv[])
{
    return standalone::runApplication ([]() -> juce::JUCEApplicationBase* { return new vornix::VornixApp(); }, argc, argv);
}
