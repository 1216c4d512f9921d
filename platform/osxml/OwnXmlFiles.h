#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>

namespace vornix::os {

/**
    Parses the text of one of the product's own XML files (a MIDI map, a properties file) into
    JUCE's elements, when isPlainXml lets it through with the depth of ownFileLimits: no
    document type, no entity, no deeper nesting. Null, with why set to the reason for a log
    line, otherwise.
*/
std::unique_ptr<juce::XmlElement> parseOwnXml (const std::string& text, juce::String& why);

/** Reads the XML file at path below folder (readOwnFile, with its cap) and parses it with
    parseOwnXml. Null when it is missing; null with why set when it is refused or no XML. */
std::unique_ptr<juce::XmlElement> readOwnXmlFile (const std::string& folder, const std::string& path, long long maxSize,
                                                  juce::String& why);

/**
    Sets the entries of a properties file in the XML form of JUCE's PropertiesFile (a
    PROPERTIES element with a VALUE element per key, its "name" attribute the key and its
    "val" attribute, or the one element it holds, the value) in the set, as JUCE reads them.
    The whole file is refused (false, why set, the set unchanged) when it holds more than
    maxEntries values, or a value that holds XML parseOwnXml would refuse: a value is parsed
    again when it is asked for as XML.
*/
bool readPropertiesXml (const juce::XmlElement& document, juce::PropertySet& set, int maxEntries, juce::String& why);

/** The set in the XML form that JUCE's PropertiesFile writes: values that are XML nested as
    elements, others in "val" attributes. */
std::string writePropertiesXml (juce::PropertySet& set);

} // namespace vornix::os
