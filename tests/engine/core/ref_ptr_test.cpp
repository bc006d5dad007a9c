// The owning handle: every object it takes is released exactly once, whatever the order.
#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace {

struct Counted : engine::Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
    engine::RefPtr<Counted> next;
};

TEST(RefPtr, RetainsWhileHeldAndReleasesOnceInEveryHandOver) {
    int deaths = 0;
    auto* a = new Counted(&deaths);
    {
        engine::RefPtr<Counted> p(a);
        a->release();  // only the handle keeps it now
        EXPECT_EQ(a->referenceCount(), 1u);
        engine::RefPtr<Counted> copy = p;
        EXPECT_EQ(a->referenceCount(), 2u);
        engine::RefPtr<Counted> moved = std::move(copy);
        EXPECT_EQ(copy.get(), nullptr);
        EXPECT_EQ(a->referenceCount(), 2u);
        p = p;  // self-assignment keeps it
        p = std::move(p);
        EXPECT_EQ(deaths, 0);
        moved = nullptr;
        EXPECT_EQ(a->referenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, TakingAnObjectOnlyTheOldOneKeepsAliveIsSafe) {
    int deaths = 0;
    auto* head = new Counted(&deaths);
    head->next = new Counted(&deaths);
    head->next->release();  // the head's handle is its only owner
    engine::RefPtr<Counted> p(head);
    head->release();
    p = p->next.get();  // retained before the head (and its handle) goes
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->referenceCount(), 1u);
    p.reset();
    EXPECT_EQ(deaths, 2);
}

}  // namespace
