/*
 * Holds a message's ID and its attributes, a map from a name to one variant value. A setter
 * replaces whatever the name held, its type included, and the getters of the list go through
 * find(), which yields a value only when the stored type is the one asked for. The message makes
 * its list on the first request and keeps one reference to it until it is destroyed.
 */
#include "HostClasses.h"

#include <algorithm>
#include <cstring>

namespace Steinberg::Vst {

IMPLEMENT_FUNKNOWN_METHODS (HostAttributeList, IAttributeList, IAttributeList::iid)

HostAttributeList::HostAttributeList()
{
    FUNKNOWN_CTOR
}

HostAttributeList::~HostAttributeList()
{
    FUNKNOWN_DTOR
}

template <typename T>
const T* HostAttributeList::find (AttrID id) const
{
    if (id == nullptr)
        return nullptr;

    // std::get_if gives nullptr for another type, so getFloat() on a name last set by setInt()
    // fails instead of converting.
    const auto found = values.find (id);
    return found != values.end() ? std::get_if<T> (&found->second) : nullptr;
}

tresult PLUGIN_API HostAttributeList::setInt (AttrID id, int64 value)
{
    if (id == nullptr)
        return kInvalidArgument;

    values[id] = value;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getInt (AttrID id, int64& value)
{
    const int64* found = find<int64> (id);

    if (found == nullptr)
        return kResultFalse;

    value = *found;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setFloat (AttrID id, double value)
{
    if (id == nullptr)
        return kInvalidArgument;

    values[id] = value;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getFloat (AttrID id, double& value)
{
    const double* found = find<double> (id);

    if (found == nullptr)
        return kResultFalse;

    value = *found;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setString (AttrID id, const TChar* string)
{
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;

    values[id] = Text (string);
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getString (AttrID id, TChar* string, uint32 sizeInBytes)
{
    const Text* found = find<Text> (id);
    // Whole characters only: with a two-byte TChar, 9 bytes give room for 4, so a text of 10 is
    // cut to 3 and the terminator.
    const size_t room = sizeInBytes / sizeof (TChar);

    if (found == nullptr || string == nullptr || room == 0)
        return kResultFalse;

    // Cut to the room, always with its terminator.
    const size_t length = std::min (found->size(), room - 1);
    std::copy_n (found->data(), length, string);
    string[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
    // A null pointer with size 0 is accepted and stores an empty block.
    if (id == nullptr || (data == nullptr && sizeInBytes > 0))
        return kInvalidArgument;

    const auto* bytes = static_cast<const char*> (data);
    values[id] = Bytes (bytes, bytes + sizeInBytes);
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
    const Bytes* found = find<Bytes> (id);

    if (found == nullptr)
        return kResultFalse;

    // The caller gets a pointer into the stored block, not a copy: it holds until the name is set
    // again or the list is destroyed.
    data = found->data();
    sizeInBytes = static_cast<uint32> (found->size());
    return kResultOk;
}

IMPLEMENT_FUNKNOWN_METHODS (HostMessage, IMessage, IMessage::iid)

HostMessage::HostMessage()
{
    FUNKNOWN_CTOR
}

HostMessage::~HostMessage()
{
    // Gives up the reference that the list was made with; a list that others still hold outlives
    // the message.
    if (attributes != nullptr)
        attributes->release();

    FUNKNOWN_DTOR
}

IAttributeList* PLUGIN_API HostMessage::getAttributes()
{
    if (attributes == nullptr)
        attributes = new HostAttributeList();

    return attributes;
}

} // namespace Steinberg::Vst
