// What the leak checker of the sanitizer build leaves out in a program that hosts the
// plug-in's editor through JUCE: JUCE's VST 2 hosting on Linux asks X for the children of its
// editor window to find the plug-in's window and never frees the list X hands it (a few
// bytes each time). The plug-in and this program leak nothing there themselves.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__ ((visibility ("default"))) const char* __lsan_default_suppressions()
{
    return "leak:XQueryTree\n";
}
#endif
