/*
 * Turns XML text into JUCE elements once a scan has accepted it, and moves property sets to and
 * from their PROPERTIES form. A file's text passes from readOwnFile to inspectXml and only then to
 * JUCE's parser, so a refused text does not reach the parser. Reading properties gathers the
 * entries in a list first and touches the set last, which is why a refusal leaves the set as it
 * was. Failures come back as null or false with the reason in why, which stays empty for a missing
 * file.
 */
#include "OwnXmlFiles.h"

#include "OwnFileLimits.h"
#include "OwnFiles.h"

namespace vornix::os {

namespace {

constexpr const char* propertiesTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

/** The value's text as XML elements, when it is plain XML. */
std::unique_ptr<juce::XmlElement> parseXmlValue (const juce::String& value)
{
    // A value such as "0.5" has no '<' and skips both scan and parser. Text that has one but is
    // refused or malformed gives null too, so the writer keeps it as an attribute.
    if (! value.containsChar ('<'))
        return nullptr;

    juce::String why;
    return parseOwnXml (value.toStdString(), why);
}

} // namespace

std::unique_ptr<juce::XmlElement> parseOwnXml (const std::string& text, juce::String& why)
{
    const auto findings = inspectXml (text, ownFileLimits::xmlDepth, ownFileLimits::xmlValueReferences);
    const auto describe = [] (const XmlFinding& finding) {
        return juce::String::fromUTF8 (describeXmlFinding (finding, ownFileLimits::xmlDepth, ownFileLimits::xmlValueReferences).c_str());
    };

    // A refusal ends here, before the parser runs. A fault does not: it only serves to explain a
    // failure of the parser further down.
    if (findings.refusal.kind != XmlFinding::Kind::plain)
    {
        why = describe (findings.refusal);
        return nullptr;
    }

    juce::XmlDocument parser (juce::String::fromUTF8 (text.data(), (int) text.size()));
    auto document = parser.getDocumentElement();

    if (document != nullptr)
        return document;

    // What the scan noted says where; the parser's own words serve when it noted nothing.
    if (findings.fault.kind != XmlFinding::Kind::plain)
        why = describe (findings.fault);
    else if (text.find ('<') == std::string::npos)
        why = "it holds no XML element";
    else
        why = "it is not well-formed XML (" + (parser.getLastParseError().isNotEmpty() ? parser.getLastParseError() : juce::String ("no root element")) + ")";

    return nullptr;
}

std::unique_ptr<juce::XmlElement> readOwnXmlFile (const std::string& folder, const std::string& path, long long maxSize,
                                                  juce::String& why)
{
    std::string text;
    const auto status = readOwnFile (folder, path, maxSize, text);

    if (status != OwnFileStatus::read)
    {
        // An empty reason lets the caller tell a file that is absent from one that was refused.
        why = status == OwnFileStatus::missing ? std::string() : describeOwnFileStatus (status, maxSize);
        return nullptr;
    }

    return parseOwnXml (text, why);
}

bool readPropertiesXml (const juce::XmlElement& document, juce::PropertySet& set, int maxEntries, juce::String& why)
{
    if (! document.hasTagName (propertiesTag))
    {
        why = "it is no properties file";
        return false;
    }

    std::vector<std::pair<juce::String, juce::String>> entries;

    for (auto* element : document.getChildWithTagNameIterator (valueTag))
    {
        const auto name = element->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        // Tested before adding: with maxEntries 2, the third named value finds two entries and
        // refuses the file. Elements without a name were skipped and do not count; a repeated name
        // counts each time.
        if ((int) entries.size() == maxEntries)
        {
            why = "it holds more than " + juce::String (maxEntries) + " values";
            return false;
        }

        // A nested element wins over a "val" attribute, and only the first one is taken. It is
        // kept as text without a header.
        if (auto* nested = element->getFirstChildElement())
        {
            entries.emplace_back (name, nested->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
            continue;
        }

        const auto value = element->getStringAttribute (valueAttribute);

        // The text is scanned but not parsed: markup that is merely malformed stays as a plain
        // string.
        if (value.containsChar ('<'))
        {
            const auto refusal = inspectXml (value.toStdString(), ownFileLimits::xmlDepth, ownFileLimits::xmlValueReferences).refusal;

            if (refusal.kind != XmlFinding::Kind::plain)
            {
                why = "its value " + name + " holds XML that is refused: "
                      + juce::String::fromUTF8 (describeXmlFinding (refusal, ownFileLimits::xmlDepth, ownFileLimits::xmlValueReferences).c_str());
                return false;
            }
        }

        entries.emplace_back (name, value);
    }

    // Straight into the entries: what a file says is no change to write back.
    const juce::ScopedLock sl (set.getLock());

    // Keys the file does not name keep their values, and of two entries with one name the later
    // wins.
    for (const auto& [name, value] : entries)
        set.getAllProperties().set (name, value);

    return true;
}

std::string writePropertiesXml (juce::PropertySet& set)
{
    // Held to the end, because properties refers into the set itself and index i must match the
    // same key and value throughout.
    const juce::ScopedLock sl (set.getLock());
    juce::XmlElement document (propertiesTag);
    const auto& properties = set.getAllProperties();

    for (int i = 0; i < properties.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, properties.getAllKeys()[i]);

        if (auto nested = parseXmlValue (properties.getAllValues()[i]))
            element->addChildElement (nested.release());
        else
            element->setAttribute (valueAttribute, properties.getAllValues()[i]);
    }

    return document.toString().toStdString();
}

} // namespace vornix::os
