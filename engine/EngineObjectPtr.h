#pragma once

// Move-only owner of one engine object. Resetting it, assigning another
// object to it or destroying it calls the held object's Release first, so a
// holder never leaks what it held and never releases twice.

#include <cstddef>
#include <utility>

template <class T> class EngineObjectPtr
{
public:
    EngineObjectPtr() = default;
    EngineObjectPtr(std::nullptr_t) { }
    explicit EngineObjectPtr(T *object)
        : m_pObject(object)
    {
    }
    ~EngineObjectPtr() { reset(); }

    EngineObjectPtr(const EngineObjectPtr &) = delete;
    EngineObjectPtr &operator=(const EngineObjectPtr &) = delete;

    EngineObjectPtr(EngineObjectPtr &&other) noexcept
        : m_pObject(other.take())
    {
    }

    template <class U>
    EngineObjectPtr(EngineObjectPtr<U> &&other) noexcept
        : m_pObject(other.take())
    {
    }

    // Releases the object held so far, then takes over the other one.
    EngineObjectPtr &operator=(EngineObjectPtr &&other) noexcept
    {
        if (this != &other)
            reset(other.take());
        return *this;
    }

    EngineObjectPtr &operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Releases the object held so far and holds object instead.
    void reset(T *object = nullptr)
    {
        T *old = m_pObject;
        m_pObject = nullptr;
        if (old && old != object)
            old->Release();
        m_pObject = object;
    }

    // Gives up ownership without releasing.
    T *take()
    {
        T *object = m_pObject;
        m_pObject = nullptr;
        return object;
    }

    T *get() const { return m_pObject; }
    T *operator->() const { return m_pObject; }
    T &operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    bool isNull() const { return m_pObject == nullptr; }

private:
    T *m_pObject = nullptr;
};

template <class T> bool operator==(const EngineObjectPtr<T> &p, std::nullptr_t)
{
    return p.isNull();
}
template <class T> bool operator!=(const EngineObjectPtr<T> &p, std::nullptr_t)
{
    return !p.isNull();
}
