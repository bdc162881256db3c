/*
 * Checks that a TScriptedApplication, while it lives, is what the global Application points to. It
 * hands out queued message-box answers in order, records every box and every shown exception, and
 * puts back the previous Application when it is destroyed. The last test checks that destroying a
 * TComponent also destroys what it owns, down through owned components that own others.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/TComponent.h"
#include "support/TScriptedApplication.h"

namespace quarzel {
namespace {

using test::TScriptedApplication;

// Answers are queued before any box appears, and each MessageBox call takes the next one: the
// first box gets IDOK and the second IDNO. Both boxes are recorded with their text, caption and
// flags.
TEST(TScriptedApplication, RecordsBoxesAndAnswersInOrder) {
    TScriptedApplication app;
    EXPECT_EQ(Application, &app);
    app.Answer(IDOK);
    app.Answer(IDNO);
    EXPECT_EQ(Application->MessageBox("one", "A", MB_OKCANCEL), IDOK);
    EXPECT_EQ(Application->MessageBox("two", "B", MB_YESNO | MB_ICONQUESTION), IDNO);
    const std::vector<TScriptedApplication::TBox> expected = {
        {"one", "A", MB_OKCANCEL}, {"two", "B", MB_YESNO | MB_ICONQUESTION}};
    EXPECT_EQ(app.Boxes(), expected);
    EXPECT_TRUE(app.Unexpected().empty());
}

// With no answer queued, the box gets IDCANCEL and is also listed in Unexpected, which separates
// it from scripted boxes.
TEST(TScriptedApplication, UnexpectedBoxIsNotedAndCancelled) {
    TScriptedApplication app;
    EXPECT_EQ(Application->MessageBox("surprise", "X", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(app.Unexpected().size(), 1u);
    EXPECT_EQ(app.Unexpected()[0].Text, "surprise");
}

TEST(TScriptedApplication, RecordsExceptionsAndRestoresThePreviousObject) {
    // Captured before construction so the test can check that the destructor puts back exactly
    // this pointer.
    TApplication* before = Application;
    {
        TScriptedApplication app;
        int pumped = 0;
        app.OnProcessMessages = [&] { ++pumped; };
        Application->ProcessMessages();
        Application->ShowException(Exception("bad"));
        EXPECT_EQ(pumped, 1);
        EXPECT_EQ(app.Exceptions(), std::vector<std::string>{"bad"});
        EXPECT_FALSE(Application->ExeName().empty());
    }
    EXPECT_EQ(Application, before);
}

TEST(TComponent, OwnerDestroysWhatItOwns) {
    // Static, so the local class can reach it without a capture; the constructor and destructor
    // keep the count of live instances.
    static int alive = 0;
    struct TCounted : TComponent {
        using TComponent::TComponent;
        TCounted(TComponent* Owner) : TComponent(Owner) { ++alive; }
        ~TCounted() override { --alive; }
    };
    {
        TComponent owner;
        new TCounted(&owner);
        auto* second = new TCounted(&owner);
        // Owned by second, not by owner, so reaching zero shows that destruction passes through
        // second to what it owns.
        new TCounted(second);
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace quarzel
