// The preset store's warning box (a bank file refused, a folder not made) shows whole whatever
// the window manager makes of its window, and a click on its OK closes it.

#include "BankFileDialogs.h"

#include "support/BoxUnderItsWindowManager.h"

#include <gtest/gtest.h>

using namespace vornix;
using namespace vornix::test;

namespace {

class StoreWarning : public BoxUnderItsWindowManager
{
};

TEST_P (StoreWarning, TheBoxOfAnImportRefusedShowsWholeAndAClickOnItsOkClosesIt)
{
    showAndAnswer ("Import failed", "Your file seems to be corrupted !", "OK", [] { showImportFailed(); });
}

INSTANTIATE_TEST_SUITE_P (WindowManagerConducts, StoreWarning, ::testing::ValuesIn (boxConducts), boxConductName);

} // namespace
