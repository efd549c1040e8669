#ifndef LUMETRA_VALUERECORD_H
#define LUMETRA_VALUERECORD_H

#include <new>
#include <utility>

namespace Lumetra {

/// The owning pointer of a value class to its private record (part of the
/// classes' layout, not an interface for callers).
///
/// Every constructor of a value class gives the object a record of its own.
/// Moving takes the record away without allocating: the moved-from object is
/// left pointing at one record of default values shared by every moved-from
/// object of the class, so it stays a valid value that behaves as a
/// default-constructed one, and every member accepts it. Reading goes
/// straight to the shared record (const access); the first non-const access
/// gives the object its own copy of it, as copy-on-write values do.
///
/// The shared record is built when the first record of the class is, so moves
/// never allocate and are noexcept. It is never destroyed: a moved-from object
/// of static storage duration may outlive everything else.
template <typename T>
class ValueRecord
{
public:
    /// A record of default values.
    ValueRecord()
    {
        sharedDefault();
        m_record = new T();
    }
    /// A record holding a copy of value, or value moved in.
    explicit ValueRecord(const T &value)
    {
        sharedDefault();
        m_record = new T(value);
    }
    /// A record holding value moved in.
    explicit ValueRecord(T &&value)
    {
        sharedDefault();
        m_record = new T(std::move(value));
    }
    /// A deep copy: a record of its own holding a copy of other's, so the
    /// owning classes copy with their defaulted copy operations.
    ValueRecord(const ValueRecord &other)
        : m_record(new T(*other.m_record))
    {
    }
    /// Copies other's record into the own one (detaching from the shared
    /// default record first).
    ValueRecord &operator=(const ValueRecord &other)
    {
        if (this != &other)
            **this = *other;
        return *this;
    }

    /// Takes other's record; other is left on the shared default one.
    ValueRecord(ValueRecord &&other) noexcept
        : m_record(std::exchange(other.m_record, sharedDefault()))
    {
    }
    /// Releases the own record and takes other's; other is left on the shared default one.
    ValueRecord &operator=(ValueRecord &&other) noexcept
    {
        if (this != &other) {
            release();
            m_record = std::exchange(other.m_record, sharedDefault());
        }
        return *this;
    }
    /// Releases the record (never the shared default one).
    ~ValueRecord() { release(); }

    const T *operator->() const noexcept { return m_record; } ///< read access to the record
    const T &operator*() const noexcept { return *m_record; } ///< read access to the record
    /// Non-const access first gives a moved-from object its own record.
    T *operator->()
    {
        detach();
        return m_record;
    }
    /// As operator->(): the record itself.
    T &operator*()
    {
        detach();
        return *m_record;
    }

    /// The object's own record, or null while it uses the shared default one
    /// (after a move). For move operations, which must not allocate.
    T *owned() noexcept { return m_record == sharedDefault() ? nullptr : m_record; }
    /// Back to the default values without allocating: releases the own record.
    void reset() noexcept
    {
        release();
        m_record = sharedDefault();
    }

private:
    void detach()
    {
        if (m_record == sharedDefault())
            m_record = new T(*m_record);
    }
    void release() noexcept
    {
        if (m_record != sharedDefault())
            delete m_record;
    }
    /// Built on first use (by a constructor above), in static storage, and
    /// never destroyed. Thread-safe by the rules of function-local statics.
    static T *sharedDefault()
    {
        alignas(T) static unsigned char storage[sizeof(T)];
        static T *const record = new (storage) T();
        return record;
    }

    T *m_record;
};

} // namespace Lumetra

#endif // LUMETRA_VALUERECORD_H
