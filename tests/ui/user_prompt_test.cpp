/*
 * Checks the three prompt pieces. ScriptedPrompt hands out queued confirm and input answers in
 * order, records every call including messages, and answers Cancel or nullopt once its queue is
 * empty. HeadlessPrompt answers as Enter would and writes each text as a line to its stream.
 * ScopedUserPrompt replaces the process-wide prompt only for its scope, nests, and restores the
 * previous one on exit.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/HeadlessPrompt.h"
#include "support/ScriptedPrompt.h"

namespace qm {
namespace {

TEST(ScriptedPrompt, AnswersInOrderRecordsEveryQuestionAndCancelsWhenUnscripted) {
    ScriptedPrompt prompt;
    prompt.answerConfirm(ConfirmResult::Yes);
    prompt.answerConfirm(ConfirmResult::No);
    prompt.answerInput(std::string("name"));

    // Confirm answers and input answers queue separately: q2 still gets No even though an input
    // answer was queued between the two confirms.
    EXPECT_EQ(prompt.confirm("q1", ConfirmLayout::YesNoCancel, "c1"), ConfirmResult::Yes);
    prompt.message("m", "t", MessageIcon::Critical);
    EXPECT_EQ(prompt.input("p", "t", "d"), "name");
    EXPECT_EQ(prompt.confirm("q2", ConfirmLayout::OkCancel, "c2", true), ConfirmResult::No);
    EXPECT_EQ(prompt.unusedAnswers(), 0u);
    // Unscripted questions are still recorded, which is why six entries are listed.
    EXPECT_EQ(prompt.confirm("q3", ConfirmLayout::Ok, "c3"), ConfirmResult::Cancel);
    EXPECT_EQ(prompt.input("p2", "t2"), std::nullopt);

    const auto& asked = prompt.asked();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0].kind, ScriptedPrompt::Kind::Confirm);
    EXPECT_EQ(asked[0].layout, ConfirmLayout::YesNoCancel);
    EXPECT_EQ(asked[0].title, "c1");
    EXPECT_EQ(asked[1].kind, ScriptedPrompt::Kind::Message);
    EXPECT_EQ(asked[1].icon, MessageIcon::Critical);
    EXPECT_EQ(asked[2].kind, ScriptedPrompt::Kind::Input);
    EXPECT_EQ(asked[2].defaultText, "d");
    EXPECT_EQ(asked[3].text, "q2");
    EXPECT_TRUE(asked[3].editable);
}

TEST(HeadlessPrompt, AnswersAsEnterDoesAndWritesEveryTextAsOneLine) {
    std::ostringstream out;
    // The converter wraps its text in angle brackets, showing that the confirm and message texts
    // pass through it while the input line does not. CR LF in the question becomes LF, and an
    // empty caption leaves only "done".
    HeadlessPrompt prompt(out, [](std::string_view text) { return "<" + std::string(text) + ">"; });
    EXPECT_EQ(prompt.confirm("line 1\r\nline 2", ConfirmLayout::OkCancel, "caption"), ConfirmResult::Yes);
    EXPECT_EQ(prompt.input("prompt", "title", "proposed"), "proposed");
    prompt.message("done", "");
    // An input box's texts are UTF-8 already: the terminal conversion of
    // the program's GBK texts is not for them.
    EXPECT_EQ(out.str(), "<caption: line 1\nline 2\n>title: prompt\n<done\n>");
}

TEST(UserPrompt, TheProcessWidePromptCanBeReplacedForAScope) {
    ScriptedPrompt outer;
    ScriptedPrompt inner;
    outer.answerConfirm(ConfirmResult::Ok);
    inner.answerConfirm(ConfirmResult::No);
    {
        ScopedUserPrompt useOuter(outer);
        {
            ScopedUserPrompt useInner(inner);
            // The innermost scope wins. When it ends, the outer prompt answers again, and each
            // prompt sees exactly one question.
            EXPECT_EQ(userPrompt().confirm("q", ConfirmLayout::Ok, "c"), ConfirmResult::No);
        }
        EXPECT_EQ(userPrompt().confirm("q", ConfirmLayout::Ok, "c"), ConfirmResult::Ok);
    }
    EXPECT_EQ(outer.asked().size(), 1u);
    EXPECT_EQ(inner.asked().size(), 1u);
    // Without a prompt set, the headless one answers.
    EXPECT_NE(dynamic_cast<HeadlessPrompt*>(&userPrompt()), nullptr);
}

}  // namespace
}  // namespace qm
