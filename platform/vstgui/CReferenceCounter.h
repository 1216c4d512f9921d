#pragma once

/**
    Objects shared by several owners (bitmaps, views, fonts, contexts): each owner calls
    remember() and forget(); the last forget() deletes the object. A new object starts with
    one reference, its creator's.
*/
class CReferenceCounter
{
public:
    CReferenceCounter() = default;
    virtual ~CReferenceCounter() = default;

    CReferenceCounter (const CReferenceCounter&) = delete;
    CReferenceCounter& operator= (const CReferenceCounter&) = delete;

    void remember() { ++references; }
    void forget()
    {
        if (--references == 0)
            delete this;
    }
    long getNbReference() const { return references; }

private:
    long references = 1;
};

/** Makes slot refer to value: the new object is remembered, the old one forgotten. */
template <class Counted>
void setReference (Counted*& slot, Counted* value)
{
    if (value == slot)
        return;
    if (value != nullptr)
        value->remember();
    if (slot != nullptr)
        slot->forget();
    slot = value;
}
