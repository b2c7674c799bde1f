#pragma once
// Samples of the persistent classes for the registry test: one object per class
// with every persisted field set away from its default, and the checks that an
// object read back from the archive, or cloned, still holds those values. A
// field left out of Serialize or copy fails the checks; a field written in the
// wrong order or left unread changes the bytes.
//
// A class offers its sample in tests/support/samples/<folder>.cpp:
//
//     const wavemill_test::SampleRegistration labelSample("KxLabel", [] {
//         return wavemill_test::sample<KxLabel>()
//             .apply(wavemill_test::componentFields<KxLabel>)
//             .field("text", &KxLabel::text, CString("Breaker 52-1"))
//             .field("fillStyle", &KxLabel::fillStyle, 1);
//     });
//
// A creatable persistent class without a sample fails the registry test.
#include "platform/core/CObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wavemill_test {

class PersistentSample
{
public:
    virtual ~PersistentSample() = default;
    // A new object with the sample's values; the caller owns it. As cloned:
    // without the values that copy leaves out by design (see notCopied).
    virtual CObject* make(bool asCloned = false) const = 0;
    // Reports (as test failures) every value that object does not hold.
    virtual void check(const CObject& object, const std::string& how, bool asCloned = false) const = 0;
    // How many values the sample sets (0 for a class that persists nothing of its own).
    virtual int stepCount() const = 0;
    // Frees what an object read from the archive refers to but does not own
    // (the elements of the platform's collections), before it is deleted.
    virtual void releaseRead(CObject& object) const = 0;
};

template <class T>
class Sample : public PersistentSample
{
public:
    // Sets member to value in the sample and expects it back.
    template <class Owner, class Member, class Value>
    Sample& field(const char* name, Member Owner::*member, Value value)
    {
        return with([member, value](T& object) { object.*member = value; },
                    [name, member, value](const T& object, const std::string& how) {
                        EXPECT_TRUE(object.*member == Member(value)) << how << ": field " << name << " lost";
                    });
    }
    // A step that sets state through the class's own operations, and its check.
    Sample& with(std::function<void(T&)> set, std::function<void(const T&, const std::string&)> check)
    {
        steps_.push_back({std::move(set), std::move(check), true});
        return *this;
    }
    // The last step's value is archived but, by design, not copied by copy().
    Sample& notCopied()
    {
        steps_.back().copied = false;
        return *this;
    }
    // For classes that do not own what they refer to: frees it on objects read
    // back from the archive.
    Sample& releasingRead(std::function<void(T&)> release)
    {
        release_ = std::move(release);
        return *this;
    }
    // Applies a group of fields (a base class's), as componentFields does.
    Sample& apply(void (*group)(Sample&))
    {
        group(*this);
        return *this;
    }

    CObject* make(bool asCloned) const override
    {
        auto object = std::make_unique<T>();
        for (const Step& step : steps_)
            if (step.copied || !asCloned)
                step.set(*object);
        return object.release();
    }
    void check(const CObject& object, const std::string& how, bool asCloned) const override
    {
        const T* typed = dynamic_cast<const T*>(&object);
        ASSERT_NE(typed, nullptr) << how << ": not of the sample's class";
        for (const Step& step : steps_)
            if (step.copied || !asCloned)
                step.check(*typed, how);
    }
    int stepCount() const override { return int(steps_.size()); }

    void releaseRead(CObject& object) const override
    {
        if (T* typed = dynamic_cast<T*>(&object); typed && release_)
            release_(*typed);
    }

private:
    struct Step
    {
        std::function<void(T&)> set;
        std::function<void(const T&, const std::string&)> check;
        bool copied;
    };
    std::function<void(T&)> release_;
    std::vector<Step> steps_;
};

template <class T>
Sample<T> sample()
{
    return Sample<T>();
}

// Registers the sample that make builds for the class of that name.
struct SampleRegistration
{
    template <class Make>
    SampleRegistration(const char* className, Make make)
    {
        add(className, std::make_unique<decltype(make())>(make()));
    }
    static void add(const char* className, std::unique_ptr<PersistentSample> sample);
};

// The sample of a class, or null when it has none; how many were registered
// for it (more than one is a mistake the registry test reports).
const PersistentSample* findSample(const char* className);
int sampleCount(const char* className);

} // namespace wavemill_test
