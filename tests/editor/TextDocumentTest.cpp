#include <gtest/gtest.h>

#include <vector>

#include "editor/text/TextDocument.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

// Records what the document tells its client.
class RecordingClient : public TextDocument::Client {
public:
    struct CaretNotice {
        qsizetype oldCursor;
        qsizetype oldAnchor;
        qsizetype cursor;  // where it stood when told
        bool operator==(const CaretNotice&) const = default;
    };

    void textChanged(qsizetype, qsizetype, const QString&, const QString&, bool) override { ++textChanges; }
    void caretChanged(qsizetype oldCursor, qsizetype oldAnchor) override {
        carets.push_back({oldCursor, oldAnchor, document->cursor()});
    }
    void compositionChanged(std::optional<qsizetype>) override {}
    void memoryRanOut() override {}

    const TextDocument* document = nullptr;
    int textChanges = 0;
    std::vector<CaretNotice> carets;
};

class TextDocumentTest : public testing::Test {
protected:
    TextDocumentTest() { client_.document = &document_; }

    RecordingClient client_;
    TextDocument document_{client_};
};

// A move-drop replaces a span and then puts the caret where the dropped
// text ends: the widget hears once, of where the caret was before and,
// when told, of where it ended.
TEST_F(TextDocumentTest, ChangesWithinAChangeAreToldOnceWhenItEnds) {
    document_.replace(0, 0, QStringLiteral("41 42 43"), EditHistory::Kind::Other);
    {
        const TextDocument::CaretChange change(document_);
        document_.setCaret(3);
        client_.carets.clear();
        document_.replace(0, 6, QStringLiteral("42 41 "), EditHistory::Kind::Other);
        document_.setCaret(2);
        EXPECT_TRUE(client_.carets.empty());
    }
    ASSERT_EQ(client_.carets.size(), 1u);
    EXPECT_EQ(client_.carets.front(), (RecordingClient::CaretNotice{8, 8, 2}));
}

// Typing on from a long paste is kept as a step of its own, taken back with
// the paste: the text changes twice, the caret is told of once.
TEST_F(TextDocumentTest, StepsTakenTogetherTellTheCaretOnce) {
    const QString paste(70000, u'A');
    document_.replace(0, 0, paste, EditHistory::Kind::Other);
    document_.replace(paste.size(), paste.size(), QStringLiteral("0"), EditHistory::Kind::Typed);
    client_.textChanges = 0;
    client_.carets.clear();
    EXPECT_TRUE(document_.undo());
    EXPECT_EQ(document_.buffer().size(), 0);
    EXPECT_EQ(client_.textChanges, 2);
    ASSERT_EQ(client_.carets.size(), 1u);
    EXPECT_EQ(client_.carets.front(), (RecordingClient::CaretNotice{70001, 70001, 0}));
}

}  // namespace
}  // namespace hexquill
