#pragma once

#include <pluginterfaces/vst/ivstattributes.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Steinberg::Vst {

/** The attributes of a message between a plug-in's processor and its controller: values by
    name, each an integer, a number, a text or a block of bytes. */
class HostAttributeList : public IAttributeList
{
public:
    HostAttributeList();
    virtual ~HostAttributeList();

    tresult PLUGIN_API setInt (AttrID id, int64 value) override;
    tresult PLUGIN_API getInt (AttrID id, int64& value) override;
    tresult PLUGIN_API setFloat (AttrID id, double value) override;
    tresult PLUGIN_API getFloat (AttrID id, double& value) override;
    tresult PLUGIN_API setString (AttrID id, const TChar* string) override;
    tresult PLUGIN_API getString (AttrID id, TChar* string, uint32 sizeInBytes) override;
    tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) override;
    tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) override;

    DECLARE_FUNKNOWN_METHODS

private:
    using Text = std::basic_string<TChar>;
    using Bytes = std::vector<char>;
    using Value = std::variant<int64, double, Text, Bytes>;

    template <typename T>
    const T* find (AttrID id) const;

    std::map<std::string, Value> values;
};

/** A message that a plug-in's processor and controller send each other through the host. */
class HostMessage : public IMessage
{
public:
    HostMessage();
    virtual ~HostMessage();

    FIDString PLUGIN_API getMessageID() override { return messageID.c_str(); }
    void PLUGIN_API setMessageID (FIDString id) override { messageID = id != nullptr ? id : ""; }
    IAttributeList* PLUGIN_API getAttributes() override;

    DECLARE_FUNKNOWN_METHODS

private:
    std::string messageID;
    HostAttributeList* attributes = nullptr;
};

} // namespace Steinberg::Vst
