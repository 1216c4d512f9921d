#pragma once

#include <cstdint>
#include <cstring>

/**
    The component model between an AAX host and a plug-in library: reference-counted objects
    that answer for the interfaces they implement, found by 16-byte ids.
*/

using ACFRESULT = int32_t;

constexpr ACFRESULT ACF_OK = 0;
constexpr ACFRESULT ACF_FALSE = 1;
constexpr ACFRESULT ACF_E_UNEXPECTED = static_cast<int32_t> (0x8000FFFF);
constexpr ACFRESULT ACF_E_NOINTERFACE = static_cast<int32_t> (0x80004002);
constexpr ACFRESULT ACF_E_INVALIDARG = static_cast<int32_t> (0x80070057);
constexpr ACFRESULT ACF_E_CLASSNOTREG = static_cast<int32_t> (0x80040154);

/** A 16-byte id of an interface or a class. */
struct acfUID
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    bool operator== (const acfUID& other) const noexcept { return std::memcmp (this, &other, sizeof (acfUID)) == 0; }
    bool operator!= (const acfUID& other) const noexcept { return ! (*this == other); }
};

using acfIID = acfUID;
using acfCLSID = acfUID;

/** The base of every object that crosses between host and plug-in library. */
class IACFUnknown
{
public:
    /** Sets out to this object's side that implements the interface (taking a reference),
        or to nullptr with ACF_E_NOINTERFACE. */
    virtual ACFRESULT QueryInterface (const acfIID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    /** Drops a reference; the last one deletes the object. */
    virtual uint32_t Release() = 0;

protected:
    ~IACFUnknown() = default;
};

/** Makes objects of one class. */
class IACFClassFactory : public virtual IACFUnknown
{
public:
    /** Makes a new object and sets out to its side for the interface. Aggregation is not
        supported: outer must be nullptr. */
    virtual ACFRESULT CreateInstance (IACFUnknown* outer, const acfIID& iid, void** out) = 0;

protected:
    ~IACFClassFactory() = default;
};

inline constexpr acfIID IID_IACFUnknown { 0x51a7c001, 0x6e2b, 0x4d10, { 0x9a, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 } };
inline constexpr acfIID IID_IACFClassFactory { 0x51a7c001, 0x6e2b, 0x4d10, { 0x9a, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02 } };
inline constexpr acfIID IID_IACFPluginDefinition { 0x51a7c001, 0x6e2b, 0x4d10, { 0x9a, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03 } };
inline constexpr acfIID IID_AAX_IEffectParameters { 0x51a7c001, 0x6e2b, 0x4d10, { 0x9a, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10 } };
inline constexpr acfIID IID_AAX_IEffectGUI { 0x51a7c001, 0x6e2b, 0x4d10, { 0x9a, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11 } };
