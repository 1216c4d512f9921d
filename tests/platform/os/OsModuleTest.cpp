/*
 * Loads the AAX fixture library through the os wrapper, looks up symbols in it, and asks for the
 * path of the module that holds one of them.
 */
#include "support/AaxTestSupport.h"

#include "DynamicLibrary.h"
#include "ModulePath.h"

#include <gtest/gtest.h>

#include <string>

using namespace vornix;
using namespace vornix::test;

namespace {

TEST (OsDynamicLibrary, LoadsFindsSymbolsAndUnloads)
{
    os::DynamicLibrary library;
    EXPECT_FALSE (library.isOpen());
    EXPECT_EQ (library.symbol ("ACFStartup"), nullptr);

    ASSERT_TRUE (library.open (VORNIX_AAX_FIXTURE)) << library.lastError();
    EXPECT_NE (library.symbol ("ACFStartup"), nullptr);
    EXPECT_EQ (library.symbol ("GetEffectDescriptions"), nullptr) << "kept to itself";

    // A failed open still closes the library held before, so a caller can't fall back on it.
    EXPECT_FALSE (library.open ("/nonexistent/library.so"));
    EXPECT_FALSE (library.isOpen()) << "the old library went before the new one was tried";
    EXPECT_NE (library.lastError().find ("/nonexistent/library.so"), std::string::npos);
}

TEST (OsModulePath, IsAbsoluteForALibraryOpenedByARelativePath)
{
    TemporaryFolder folder;
    const fs::path copy = folder.path() / "Fixture.aaxplugin";
    fs::copy_file (VORNIX_AAX_FIXTURE, copy);

    const fs::path current = fs::current_path();
    // The working folder belongs to the whole process, so it is put back before the assertion,
    // which could leave the test early while still inside the temporary folder.
    fs::current_path (folder.path());
    os::DynamicLibrary library;
    const bool opened = library.open ("./Fixture.aaxplugin");
    fs::current_path (current);

    ASSERT_TRUE (opened) << library.lastError();
    // The library must still be open here, since the path is found from an address inside it.
    EXPECT_EQ (os::getModulePath (library.symbol ("ACFStartup")), copy.string());
    EXPECT_EQ (os::getModulePath (nullptr), "");
}

} // namespace
