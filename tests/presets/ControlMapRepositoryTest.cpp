/*
 * Checks how a shared repository of controller maps loads a folder of XML files, hands out maps by
 * name and id, and writes its state back. The tests share one cycle: put files in a temporary
 * folder, take a reference through the holder, change maps in memory, drop the reference, then
 * look at the disk. Loading happens when the folder is set and writing when the last reference
 * goes, so files must be prepared before the first step and checked after the last one. The later
 * tests damage map and properties files and check that unreadable ones are logged and left as they
 * were.
 */
#include "support/TestFolders.h"
#include "support/CapturingLogger.h"

#include <ControlMapRepository.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace vornix;

namespace {

constexpr int cc = ControlMap::controller;

using test::CapturingLogger;

void writeMapFile (const juce::File& folder, const juce::String& fileName, const juce::String& rootAttributes,
                   int control = 7, int parameter = 1)
{
    folder.getChildFile (fileName).replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map " + rootAttributes + ">\n  <map name=\"map\">\n"
        "    <control type=\"cc\" id=\"" + juce::String (control) + "\">\n"
        "      <entry param=\"" + juce::String (parameter) + "\" min=\"0\" max=\"1\"/>\n"
        "    </control>\n  </map>\n</map>\n");
}

// Reads the stored default straight from the properties file, without going through a repository,
// since opening one could rewrite that file. The two marker texts tell a missing or unparsable
// file from one that has no default entry.
juce::String defaultNameOnDisk (const juce::File& folder)
{
    auto xml = juce::XmlDocument::parse (folder.getChildFile ("configurations.props"));

    if (xml == nullptr)
        return "<no file>";

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "default")
            return value->getStringAttribute ("val");

    return "<no value>";
}

} // namespace

// GoogleTest builds a new fixture object for each test, so each test starts with its own folder.
class ControlMapRepositoryTest : public test::FreshXdgFolders
{
protected:
    juce::File folder = makeFolder ("control");

    /** A fresh repository reading `folder`; it writes back when the reference goes. */
    static ControlMapRepositoryHolder::Reference open (const juce::File& f)
    {
        // The first holder call creates the repository and later ones return the same object while
        // a reference lives. On a repository that already has its folder, the call to set it
        // changes nothing, so a test that needs a reload must first let all references go.
        auto repository = ControlMapRepositoryHolder::getInstance();
        repository->setFolder (f);
        return repository;
    }
};

TEST_F (ControlMapRepositoryTest, IsSharedAndMadeAgainAfterTheLastReference)
{
    // An instance left over from an earlier test would already have its folder set and would
    // ignore the one given here.
    EXPECT_FALSE (ControlMapRepositoryHolder::exists());
    {
        auto first = open (folder);
        auto second = ControlMapRepositoryHolder::getInstance();
        EXPECT_EQ (first.get(), second.get());
        first->addConfiguration ("A", ControlMap (0, "A"));
        // Assigning an empty reference gives up one of two holders. The repository must survive
        // this, because the second reference still uses it and writing may not start yet.
        first = {};
        EXPECT_TRUE (ControlMapRepositoryHolder::exists());
        EXPECT_TRUE (second->contains ("A"));
        EXPECT_FALSE (folder.getChildFile ("A.xml").exists()) << "nothing is written while a reference lives";
    }
    EXPECT_FALSE (ControlMapRepositoryHolder::exists());
    EXPECT_TRUE (folder.getChildFile ("A.xml").existsAsFile());

    // This is a new object, not the old one revived: the folder and the map added above are both
    // gone from memory, although the map's file is on disk.
    auto again = ControlMapRepositoryHolder::getInstance();
    EXPECT_FALSE (again->isFolderSet());
    EXPECT_EQ (0, again->getConfigurationCount());
}

TEST_F (ControlMapRepositoryTest, FolderIsSetOnceAndOnlyWhenItExists)
{
    auto repository = ControlMapRepositoryHolder::getInstance();
    // A folder that does not exist is ignored and does not use up the single chance to set one, so
    // the valid call further down still works.
    repository->setFolder (folder.getChildFile ("missing"));
    EXPECT_FALSE (repository->isFolderSet());

    writeMapFile (folder, "A.xml", "name=\"A\" id=\"0\"");
    repository->setFolder (folder);
    EXPECT_TRUE (repository->isFolderSet());
    EXPECT_TRUE (repository->contains ("A"));

    auto other = makeFolder ("other");
    writeMapFile (other, "B.xml", "id=\"0\"");
    // The second folder exists and holds a map, so the refusal can come only from the folder being
    // set already. Neither the path nor the stored maps change.
    repository->setFolder (other);
    EXPECT_EQ (folder, repository->getFolder());
    EXPECT_FALSE (repository->contains ("B"));
}

// Four files cover the cases: A and B both claim id 0, C has no id and D has a free one. Whichever
// of A and B is read first keeps 0 and the other moves to 1, the lowest id not in use.
TEST_F (ControlMapRepositoryTest, LoadingGivesClashingIdsFreshOnes)
{
    writeMapFile (folder, "A.xml", "name=\"Inside A\" id=\"0\"");
    writeMapFile (folder, "B.xml", "name=\"B\" id=\"0\"");
    writeMapFile (folder, "C.xml", "name=\"C\"");
    writeMapFile (folder, "D.xml", "id=\"5\"");

    // Files are taken in the order the file system lists them.
    juce::StringArray order;
    for (auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        order.add (f.getFileNameWithoutExtension());
    const auto firstOfAB = order.indexOf ("A") < order.indexOf ("B") ? "A" : "B";
    // The first name is a plain character pointer, so it is wrapped in a string to compare the
    // text and not the addresses.
    const auto secondOfAB = juce::String (firstOfAB) == "A" ? "B" : "A";

    auto repository = open (folder);
    EXPECT_EQ (juce::StringArray ({ "A", "B", "C", "D" }), repository->getConfigurationNames());
    EXPECT_EQ (0, repository->getMap (firstOfAB)->getId());
    EXPECT_EQ (1, repository->getMap (secondOfAB)->getId());
    EXPECT_EQ (-1, repository->getMap ("C")->getId()) << "an absent id keeps the fresh map's -1";
    EXPECT_EQ (5, repository->getMap ("D")->getId());

    // The file name counts, not the name inside the file.
    EXPECT_EQ (juce::String ("A"), repository->getMap ("A")->getName());
    EXPECT_TRUE (repository->getMap ("A")->isAssignedTo (cc, 7, 1));

    EXPECT_EQ (juce::String ("D"), repository->getNameById (5));
    // An id that no map carries gives an empty name and not an error.
    EXPECT_EQ (juce::String(), repository->getNameById (42));
}

// A missing id is read as -1, and -1 can clash like any other id. The file read first keeps -1 and
// the second gets 0. The listing order is up to the file system, so both outcomes are accepted.
TEST_F (ControlMapRepositoryTest, ASecondFileWithoutIdGetsAFreshOne)
{
    writeMapFile (folder, "A.xml", "name=\"A\"");
    writeMapFile (folder, "B.xml", "name=\"B\"");

    auto repository = open (folder);
    const int a = repository->getMap ("A")->getId();
    const int b = repository->getMap ("B")->getId();
    EXPECT_TRUE ((a == -1 && b == 0) || (a == 0 && b == -1)) << a << " " << b;
}

TEST_F (ControlMapRepositoryTest, IdsAfterAddsAndRemovals)
{
    auto repository = open (folder);

    // Reserved ids 0, 1, 2, then maps stored with 0 and 2: 1 stays reserved, 3 is next.
    EXPECT_EQ (0, repository->reserveNewId());
    EXPECT_EQ (1, repository->reserveNewId());
    EXPECT_EQ (2, repository->reserveNewId());
    repository->addConfiguration ("A", ControlMap (0, "A"));
    repository->addConfiguration ("C", ControlMap (2, "C"));
    // Reserved and stored ids share one set. Id 1 is in it although no map carries it, which stops
    // a later reservation from giving it out twice.
    EXPECT_EQ ((std::set<int> { 0, 1, 2 }), repository->getUsedIds());
    EXPECT_EQ (3, repository->reserveNewId());

    // add gives a fresh id and stores under the map's own name.
    ControlMap b (-1, "B");
    // The map is changed in place: its -1 is replaced by 4, because 0 to 3 are taken at this
    // point. The caller can read the new id from its own object afterwards.
    repository->add (b);
    EXPECT_EQ (4, b.getId());
    EXPECT_EQ (4, repository->getMap ("B")->getId());

    // A removed map's id becomes free again.
    repository->removeConfiguration ("A");
    // The search for an id starts from the bottom, so the gap left by A is filled before the range
    // grows. With 0 to 4 taken again, the next call gives 5.
    EXPECT_EQ (0, repository->reserveNewId());
    EXPECT_EQ (5, repository->reserveNewId());

    // A refused add frees the id it carried.
    EXPECT_THROW (repository->addConfiguration ("C", ControlMap (5, "C")), ControlMapAlreadyExists);
    EXPECT_EQ (0u, repository->getUsedIds().count (5));
}

TEST_F (ControlMapRepositoryTest, AddingAnExistingNameThrowsAndKeepsTheStoredMap)
{
    auto repository = open (folder);
    ControlMap stored (0, "A");
    stored.assign (cc, 7, 1);
    repository->addConfiguration ("A", stored);

    // This map needs a different row from the stored one. Equality compares rows and bounds and
    // not ids or names, so two empty maps would look equal even after an overwrite.
    ControlMap other (1, "A");
    other.assign (cc, 9, 2);

    try
    {
        repository->addConfiguration ("A", other);
        FAIL() << "no exception";
    }
    catch (const ControlMapAlreadyExists& e)
    {
        EXPECT_STREQ ("could not add configuration, already exists", e.what());
    }

    EXPECT_TRUE (*repository->getMap ("A") == stored);

    // addAll stops at the first name that exists.
    std::vector<std::pair<juce::String, ControlMap>> batch { { "B", ControlMap (2, "B") }, { "A", other }, { "C", ControlMap (3, "C") } };
    // There is no rollback: B was stored before A failed and stays, while C is not reached. A
    // caller that catches the exception has to expect a partly added batch.
    EXPECT_THROW (repository->addAll (batch), ControlMapAlreadyExists);
    EXPECT_EQ (juce::StringArray ({ "A", "B" }), repository->getConfigurationNames());
}

TEST_F (ControlMapRepositoryTest, SaveAndRemoveOfUnknownNamesThrow)
{
    auto repository = open (folder);

    // Each case pairs a call with the exact text it must throw. The lambdas capture the repository
    // by reference, so they have to run while it is still held.
    const std::pair<std::function<void()>, const char*> cases[] = {
        { [&] { repository->saveConfiguration ("X", ControlMap (0, "X")); }, "could not save configuration, does not exists" },
        { [&] { repository->removeConfiguration ("X"); }, "could not remove configuration, does not exists" },
    };

    for (auto& [call, message] : cases)
    {
        try
        {
            call();
            ADD_FAILURE() << "no exception for " << message;
        }
        catch (const ControlMapNotFound& e)
        {
            EXPECT_STREQ (message, e.what());
        }
    }

    // Saving copies rows over the stored map, which keeps its name.
    repository->addConfiguration ("A", ControlMap (0, "A"));
    ControlMap edited (0, "Edited");
    edited.assign (cc, 1, 2);
    repository->saveConfiguration ("A", edited);
    EXPECT_TRUE (*repository->getMap ("A") == edited);
    EXPECT_EQ (juce::String ("A"), repository->getMap ("A")->getName());
}

// A lookup by name gives a usable pointer even for a name that is not stored, and all unknown
// names share one object. The default map is different: it is null while the repository is empty,
// so callers must check it.
TEST_F (ControlMapRepositoryTest, UnknownNamesGiveTheSharedEmptyDefaultMap)
{
    auto repository = open (folder);
    auto* empty = repository->getMap ("nothing");
    ASSERT_NE (nullptr, empty);
    EXPECT_EQ (-1, empty->getId());
    EXPECT_EQ (juce::String(), empty->getName());
    EXPECT_EQ (empty, repository->getMap ("other"));
    EXPECT_EQ (nullptr, repository->getDefaultMap());

    // Dropping the reference writes the repository out. The shared empty map has an empty name, so
    // a file called just .xml would show that it had been stored by the lookups.
    repository = {};
    EXPECT_FALSE (folder.getChildFile (".xml").exists());
}

TEST_F (ControlMapRepositoryTest, DefaultComesFromThePropertiesFileOrTheFirstName)
{
    writeMapFile (folder, "B.xml", "id=\"1\"");
    writeMapFile (folder, "A.xml", "id=\"0\"");
    const auto props = folder.getChildFile ("configurations.props");

    props.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"default\" val=\"B\"/>\n</PROPERTIES>\n");
    // The temporary reference lives until the end of this expression, so the repository loads,
    // answers and writes back within one line. The next open therefore starts from a new object.
    EXPECT_EQ (juce::String ("B"), open (folder)->getDefaultMap()->getName());

    // A name no longer stored falls back to the first in name order; so does no file.
    props.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"default\" val=\"Gone\"/>\n</PROPERTIES>\n");
    EXPECT_EQ (juce::String ("A"), open (folder)->getDefaultMap()->getName());
    // The fallback is also written back. The stored name Gone matches no file, so A replaces it on
    // disk. That differs from a default whose file exists but cannot be read, which keeps its
    // place.
    EXPECT_EQ (juce::String ("A"), defaultNameOnDisk (folder));

    props.deleteFile();
    {
        auto repository = open (folder);
        EXPECT_EQ (juce::String ("A"), repository->getDefaultMap()->getName());
        repository->setDefaultConfiguration ("B");
        // A name that is not stored is ignored, so B stays the default both in memory and on disk.
        repository->setDefaultConfiguration ("Unknown");
        EXPECT_EQ (juce::String ("B"), repository->getDefaultMap()->getName());
    }
    EXPECT_EQ (juce::String ("B"), defaultNameOnDisk (folder));
}

TEST_F (ControlMapRepositoryTest, RemovingTheDefaultMovesItToTheNextName)
{
    auto repository = open (folder);

    for (auto name : { "A", "B", "C" })
        repository->addConfiguration (name, ControlMap (repository->reserveNewId(), name));

    repository->setDefaultConfiguration ("B");
    // The successor is the next name in order, so C follows B. The default pointer must move
    // before or with the removal, or it would refer to a map that is gone.
    repository->removeConfiguration ("B");
    EXPECT_EQ (juce::String ("C"), repository->getDefaultMap()->getName());

    // The last name in order hands the default to the first.
    repository->removeConfiguration ("C");
    EXPECT_EQ (juce::String ("A"), repository->getDefaultMap()->getName());

    // Removing a map that is not the default leaves the default alone.
    repository->addConfiguration ("Z", ControlMap (repository->reserveNewId(), "Z"));
    repository->removeConfiguration ("Z");
    EXPECT_EQ (juce::String ("A"), repository->getDefaultMap()->getName());

    // With the last map gone there is no successor, and the default becomes null.
    repository->removeConfiguration ("A");
    EXPECT_EQ (nullptr, repository->getDefaultMap());
    EXPECT_EQ (0, repository->getConfigurationCount());
}

// Removals, edits and the default are held in memory and reach the disk together at the end. The
// order there matters for Again, which is both on the deletion list and among the maps to write:
// deleting last would remove the new file.
TEST_F (ControlMapRepositoryTest, WritesDeletionsMapsAndDefaultWhenTheLastReferenceGoes)
{
    writeMapFile (folder, "Old.xml", "id=\"0\"");
    writeMapFile (folder, "Again.xml", "id=\"1\"", 7, 1);
    {
        auto repository = open (folder);
        repository->removeConfiguration ("Old");

        // Removed and added again before shutdown: deleted first, then written anew.
        repository->removeConfiguration ("Again");
        ControlMap renewed (1, "Again");
        renewed.assign (cc, 20, 30);
        repository->addConfiguration ("Again", renewed);
        repository->addConfiguration ("New", ControlMap (repository->reserveNewId(), "New"));
        repository->setDefaultConfiguration ("New");

        // The removal has taken effect in memory, but the file stays until the write at the end of
        // this scope.
        EXPECT_TRUE (folder.getChildFile ("Old.xml").exists());
    }

    EXPECT_FALSE (folder.getChildFile ("Old.xml").exists());
    EXPECT_TRUE (folder.getChildFile ("New.xml").existsAsFile());
    EXPECT_EQ (juce::String ("New"), defaultNameOnDisk (folder));

    ControlMap again (-1, {});
    ASSERT_TRUE (again.load (folder.getChildFile ("Again.xml")));
    EXPECT_TRUE (again.isAssignedTo (cc, 20, 30));
    // The file first held controller 7 on parameter 1. Its absence shows that the file was written
    // anew and that the old row was not merged in.
    EXPECT_EQ (-1, again.getAssignedControl (1));

    // A repository whose folder was never set writes nothing.
    {
        // The previous reference ended with its scope, so this is a new repository without a
        // folder.
        auto repository = ControlMapRepositoryHolder::getInstance();
        repository->addConfiguration ("Loose", ControlMap (0, "Loose"));
    }
    EXPECT_FALSE (folder.getChildFile ("Loose.xml").exists());
}

TEST_F (ControlMapRepositoryTest, NamesThatCannotNameAFileInTheFolderAreRefused)
{
    auto repository = open (folder);

    // The map's name becomes its file name, so path separators, a leading dot or tilde, control
    // characters and the empty name are refused. The length limit is 64 characters: 65 fail here
    // and 64 pass in the list below.
    const juce::String refused[] = {
        "", ".", "..", ".hidden", "a/b", "../escape", "a\\b", "tab\there", "line\nbreak",
        juce::String::repeatedString ("x", 65), "~", "~root",
    };

    for (auto& name : refused)
    {
        // A real reservation is made in each round to show that the refusal gives it back. Without
        // that, each rejected name would use up one id.
        const int id = repository->reserveNewId();

        try
        {
            repository->addConfiguration (name, ControlMap (id, name));
            ADD_FAILURE() << "accepted \"" << name << "\"";
        }
        catch (const ControlMapInvalidName& e)
        {
            EXPECT_STREQ ("could not add configuration, invalid name", e.what());
            EXPECT_EQ (0u, repository->getUsedIds().count (id)) << "the refused map's id is free again";
        }
    }

    EXPECT_EQ (0, repository->getConfigurationCount());

    // These are close neighbours of the refused names: dots and a tilde are fine away from the
    // start, and XML special characters are allowed. The name with a letter outside ASCII is given
    // as UTF-8 bytes through the pointer type, because a JUCE string made from a plain literal
    // expects ASCII.
    const juce::String accepted[] = {
        "Live", "Rock & Roll <live>", "a.b", "a..b", "x~", juce::String::repeatedString ("y", 64),
        juce::String (juce::CharPointer_UTF8 ("K\xc3\xa4se")),
    };

    for (auto& name : accepted)
        EXPECT_NO_THROW (repository->addConfiguration (name, ControlMap (repository->reserveNewId(), name))) << name;

    repository = {};

    for (auto& name : accepted)
        EXPECT_TRUE (folder.getChildFile (name + ".xml").existsAsFile()) << name;

    // The seven maps and the properties file make eight. An exact count also catches stray files,
    // such as one left by a refused name.
    EXPECT_EQ (std::size (accepted) + 1, (size_t) folder.getNumberOfChildFiles (juce::File::findFiles));
}

// Three files are skipped for different reasons: Broken leaves its elements open, Notes is
// well-formed but has another root element, and the last has nothing before its extension. Each
// gives one message, and Good still loads beside them.
TEST_F (ControlMapRepositoryTest, UnparsableMapFilesAreSkippedWithAMessageAndNeverOverwritten)
{
    CapturingLogger logger;
    const auto broken = folder.getChildFile ("Broken.xml");
    broken.replaceWithText ("<map name=\"Broken\" id=\"1\">\n  <map name=\"map\">\n");
    const auto notAMap = folder.getChildFile ("Notes.xml");
    notAMap.replaceWithText ("<notes>hello</notes>\n");
    folder.getChildFile (".xml").replaceWithText ("<map id=\"3\"/>");
    writeMapFile (folder, "Good.xml", "id=\"0\"");

    const auto brokenBefore = broken.loadFileAsString();
    const auto notAMapBefore = notAMap.loadFileAsString();
    {
        auto repository = open (folder);
        EXPECT_EQ (juce::StringArray ({ "Good" }), repository->getConfigurationNames());
        EXPECT_EQ (3, logger.messages.size()) << logger.messages.joinIntoString ("\n");
        EXPECT_TRUE (logger.messages.joinIntoString ("\n").contains (broken.getFullPathName()));

        // The unreadable file's name stays taken.
        EXPECT_THROW (repository->addConfiguration ("Broken", ControlMap (repository->reserveNewId(), "Broken")),
                      ControlMapAlreadyExists);
    }

    // The comparison comes after the scope because writing happens when the reference goes.
    EXPECT_EQ (brokenBefore, broken.loadFileAsString());
    EXPECT_EQ (notAMapBefore, notAMap.loadFileAsString());
}

namespace {

/** What a map file may hold after a write cut short, a bad copy or a full disk, and the
    words the log must use for it. */
struct MapDamage
{
    // Shown in the trace of a failing round, since all cases run through the same loop.
    const char* name;
    // Takes the intact text and returns the damaged one, so that each case starts from a good file
    // and not from the previous damage.
    std::function<std::string (const std::string& whole)> damage;
    // Part of the expected message, not all of it: the path and other words may surround it.
    const char* found;
};

const std::vector<MapDamage>& mapDamages()
{
    static const std::vector<MapDamage> damages {
        { "cut after its first half", [] (const std::string& whole) { return whole.substr (0, whole.size() / 2); }, "it ends early" },
        { "cut inside a tag", [] (const std::string& whole) { return whole.substr (0, whole.find ("min=") + 2); }, "it ends early" },
        { "empty", [] (const std::string&) { return std::string(); }, "it holds no XML element" },
        { "with a value without quotes",
          [] (const std::string& whole) {
              auto text = whole;
              text.replace (text.find ("param=\"2\""), 9, "param=2");
              return text;
          },
          "it is not well-formed at line 5: an attribute value without quotes in the tag <entry>" },
        { "with a document type", [] (const std::string& whole) { return "<!DOCTYPE map [<!ENTITY x \"y\">]>\n" + whole; },
          "it declares a document type or an entity, at line 1" },
        { "nested too deep", [] (const std::string& whole) {
              std::string deep;
              for (int i = 0; i < 40; ++i)
                  deep += "<a>\n";
              return whole.substr (0, whole.find ("</map>")) + deep;
          },
          "its elements nest deeper than 32, at line 37" },
        { "larger than a map can be", [] (const std::string& whole) { return whole + std::string (2 * 1024 * 1024, ' '); }, "it is larger than" },
    };
    return damages;
}

/** Writes the bytes as they are, an empty file included (JUCE deletes a file it would
    leave empty). */
void writeBytes (const juce::File& file, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc) << bytes;
}

void writeDefault (const juce::File& folder, const juce::String& name)
{
    folder.getChildFile ("configurations.props")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"default\" val=\"" + name + "\"/>\n</PROPERTIES>\n");
}

} // namespace

TEST_F (ControlMapRepositoryTest, ARefusedMapIsLoggedWithWhatWasFoundAndItsPath)
{
    writeMapFile (folder, "Good.xml", "id=\"0\"");
    writeMapFile (folder, "Studio.xml", "id=\"1\"", 7, 2);
    const auto studio = folder.getChildFile ("Studio.xml");
    const auto whole = studio.loadFileAsString().toStdString();

    for (const auto& damage : mapDamages())
    {
        SCOPED_TRACE (damage.name);
        const auto damaged = damage.damage (whole);
        writeBytes (studio, damaged);
        // The logger is set up before the repository opens, as the messages come during loading.
        // It is made anew in each round so that the count starts from zero.
        CapturingLogger logger;
        // The returned reference is dropped at once, so this line both loads and writes back. The
        // comparison at the end of the loop therefore covers a full cycle.
        open (folder);

        const auto line = logger.messages.joinIntoString ("\n");
        EXPECT_EQ (1, logger.messages.size()) << line;
        EXPECT_TRUE (line.contains (studio.getFullPathName())) << line;
        EXPECT_TRUE (line.contains (damage.found)) << line;
        EXPECT_EQ (damaged, studio.loadFileAsString().toStdString()) << "a file that could not be read is kept as it is";
    }
}

TEST_F (ControlMapRepositoryTest, ADefaultMapThatCannotBeReadStandsAsideForOneRunOnly)
{
    writeMapFile (folder, "Alpha.xml", "id=\"0\"");
    writeMapFile (folder, "Studio.xml", "id=\"1\"", 7, 2);
    writeDefault (folder, "Studio");
    const auto studio = folder.getChildFile ("Studio.xml");
    const auto whole = studio.loadFileAsString().toStdString();

    for (const auto& damage : mapDamages())
    {
        SCOPED_TRACE (damage.name);
        const auto damaged = damage.damage (whole);
        writeBytes (studio, damaged);
        {
            CapturingLogger logger;
            auto repository = open (folder);
            ASSERT_NE (nullptr, repository->getDefaultMap());
            EXPECT_EQ (juce::String ("Alpha"), repository->getDefaultMap()->getName()) << "another map stands in for this run";
            // The refused file gives a message of its own, so only those about the kept default
            // are counted.
            int fallbacks = 0;
            for (const auto& message : logger.messages)
                fallbacks += message.contains ("stays the default") ? 1 : 0;
            EXPECT_EQ (1, fallbacks) << logger.messages.joinIntoString ("\n");
        }
        EXPECT_EQ (juce::String ("Studio"), defaultNameOnDisk (folder)) << "the user's choice stays stored";

        // Whole again, it is the default again.
        studio.replaceWithText (juce::String (whole));
        EXPECT_EQ (juce::String ("Studio"), open (folder)->getDefaultMap()->getName());
        EXPECT_EQ (juce::String ("Studio"), defaultNameOnDisk (folder));
    }

    // A choice the user makes while the default cannot be read is stored.
    studio.replaceWithText ("<map");
    {
        auto repository = open (folder);
        // Alpha is already standing in here, so the call names the current default. It must still
        // count as a choice, or Studio would stay on disk.
        repository->setDefaultConfiguration ("Alpha");
    }
    EXPECT_EQ (juce::String ("Alpha"), defaultNameOnDisk (folder));
}

TEST_F (ControlMapRepositoryTest, AConfigurationFileThatCannotBeReadIsKeptUntilTheUserChooses)
{
    writeMapFile (folder, "Alpha.xml", "id=\"0\"");
    writeMapFile (folder, "Studio.xml", "id=\"1\"", 7, 2);
    const auto props = folder.getChildFile ("configurations.props");
    // The text stops inside the stored name. The half name Stu must not be used, so the default
    // falls back to Alpha, the first in order.
    const std::string cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"default\" val=\"Stu";
    writeBytes (props, cut);
    {
        CapturingLogger logger;
        auto repository = open (folder);
        EXPECT_EQ (juce::String ("Alpha"), repository->getDefaultMap()->getName());
        EXPECT_TRUE (logger.messages.joinIntoString ("\n").contains ("it ends early")) << logger.messages.joinIntoString ("\n");
    }
    // Writing the fallback here would erase what is left of the user's setting, so the file must
    // match byte for byte after shutdown.
    EXPECT_EQ (cut, props.loadFileAsString().toStdString());

    {
        auto repository = open (folder);
        repository->setDefaultConfiguration ("Studio");
    }
    EXPECT_EQ (juce::String ("Studio"), defaultNameOnDisk (folder));
}

TEST_F (ControlMapRepositoryTest, MapsAndTheirConfigurationKeepTheModesTheUserGaveThem)
{
    writeMapFile (folder, "Studio.xml", "id=\"0\"");
    writeMapFile (folder, "Stage.xml", "id=\"1\"");
    writeDefault (folder, "Studio");
    // Two different modes are used so that a fixed mode given to all written files would fail for
    // at least one of them.
    const std::pair<const char*, int> modes[] = { { "Studio.xml", 0600 }, { "Stage.xml", 0640 }, { "configurations.props", 0600 } };

    for (const auto& [name, mode] : modes)
        ::chmod (folder.getChildFile (name).getFullPathName().toRawUTF8(), (mode_t) mode);

    {
        auto repository = open (folder);
        // Changes one map and the default, so that there is something new to write to the folder.
        repository->getMap ("Stage")->assign (cc, 9, 3);
        repository->setDefaultConfiguration ("Stage");
    }

    EXPECT_EQ (juce::String ("Stage"), defaultNameOnDisk (folder)) << "the files were written";

    for (const auto& [name, mode] : modes)
    {
        struct stat info {};
        ASSERT_EQ (0, ::stat (folder.getChildFile (name).getFullPathName().toRawUTF8(), &info));
        // The mask keeps the permission and special bits and drops the file type, which the same
        // field also holds.
        EXPECT_EQ (mode, (int) (info.st_mode & 07777)) << name;
    }

    EXPECT_EQ (3, folder.getNumberOfChildFiles (juce::File::findFiles)) << "no temporary file is left";
}
