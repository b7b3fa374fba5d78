// The plumbing under every handler: what a guarded handler does with each kind
// of failure, and where the failure is shown.
#include "QtTestApp.h"
#include "forms/Guarded.h"
#include "forms/ScriptedMessages.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace est30::forms;

namespace {

// One row of the table: the body run under guarded, whether guarded is expected to report that it
// ran to the end, and the exact texts of the error boxes the user should see.
struct ThrowCase {
    const char* name;
    std::function<void()> body;
    bool completes;
    QStringList shown;  // error boxes
};

TEST(Guarded, EachKindOfFailureEndsWhereItShould)
{
    // Abort stops the body without a box, yet guarded still reports it as not completed; a thrown
    // value that is no std::exception still gets a box, with a fixed text of its own.
    const ThrowCase cases[] = {
        {"no failure", [] {}, true, {}},
        {"silent abort", [] { Abort(); }, false, {}},
        {"runtime error", [] { throw std::runtime_error("ORA-01017: invalid username/password"); }, false,
         {"ORA-01017: invalid username/password"}},
        {"UTF-8 message", [] { throw std::logic_error("Câmara não localizada"); }, false,
         {QString::fromUtf8("Câmara não localizada")}},
        {"not a standard exception", [] { throw 7; }, false, {QString::fromUtf8("Erro desconhecido.")}},
    };
    for (const auto& c : cases) {
        // A fresh recorder on each pass, so boxes from one case cannot count toward the next.
        ScriptedMessages messages;
        // True only for the case whose body returns normally.
        EXPECT_EQ(guarded(c.body), c.completes) << c.name;
        EXPECT_EQ(messages.texts(), c.shown) << c.name;
        // Whatever kind of failure, each recorded box is expected to be an Error box with the
        // caption "Error".
        for (const auto& m : messages.shown()) {
            EXPECT_EQ(m.type, MsgType::Error);
            EXPECT_EQ(m.caption, "Error");
        }
    }
}

TEST(ExceptionHook, AReplacedHookGetsTheExceptionItselfButNeverASilentAbort)
{
    ScriptedMessages messages;
    std::vector<std::string> kinds;
    // setExceptionHook hands back the hook it replaces; restoring it below keeps later tests on
    // the plain error box.
    auto previous = setExceptionHook([&](std::exception_ptr e) {
        try {
            // The hook gets the exception itself, so rethrowing it is how the type can be told
            // apart.
            std::rethrow_exception(e);
        } catch (const std::invalid_argument& ex) {
            kinds.push_back(std::string("invalid_argument: ") + ex.what());
        } catch (...) {
            kinds.push_back("other");
        }
    });
    // Three failures but two hook calls are expected: the Abort never reaches the hook, and the
    // double arrives as "other".
    guarded([] { throw std::invalid_argument("codigo"); });
    guarded([] { Abort(); });
    guarded([] { throw 1.5; });
    setExceptionHook(previous);
    EXPECT_EQ(kinds, (std::vector<std::string>{"invalid_argument: codigo", "other"}));
    // With a hook installed the hook alone reports the failure, so no box is recorded.
    EXPECT_TRUE(messages.shown().empty());
}

TEST(ExceptionHook, AHookThatFailsFallsBackToThePlainErrorBox)
{
    ScriptedMessages messages;
    // A hook that throws in turn; guarded is expected to show the first failure's text, not this
    // one.
    auto previous = setExceptionHook([](std::exception_ptr) { throw std::runtime_error("error window broken"); });
    EXPECT_FALSE(guarded([] { throw std::runtime_error("original failure"); }));
    setExceptionHook(previous);
    EXPECT_EQ(messages.texts(), QStringList{"original failure"});
}

// Exists only to emit test signals; the moc file included at the end supplies their code. keyTyped
// takes a non-const reference so a slot can change the caller's variable.
class Emitter : public QObject {
    Q_OBJECT
signals:
    void changed(int value);
    void keyTyped(QChar& key);
};

TEST(ConnectGuarded, SlotsRunGuardedAndMayChangeReferenceArguments)
{
    est30::testing::qtApp();
    ScriptedMessages messages;
    Emitter emitter;
    QObject context;
    std::vector<int> values;
    // The slot records the value first and then throws for a negative one, so -1 is recorded even
    // though its delivery fails.
    connectGuarded(&emitter, &Emitter::changed, &context, [&](int v) {
        values.push_back(v);
        if (v < 0)
            throw std::out_of_range("valor negativo");
    });
    int plainCalls = 0;
    // A lambda without parameters on a one-argument signal: it is expected to be called for every
    // emit, the argument dropped.
    connectGuarded(&emitter, &Emitter::changed, &context, [&] { ++plainCalls; });
    connectGuarded(&emitter, &Emitter::keyTyped, &context, [](QChar& key) { key = QChar(); });

    emit emitter.changed(3);
    emit emitter.changed(-1);  // must not leave the emit as an exception
    emit emitter.changed(4);
    // The emit of 4 still arrives after the failing -1, so one failure does not cut the
    // connection.
    EXPECT_EQ(values, (std::vector<int>{3, -1, 4}));
    // The plain slot counts all three emits, including the one in which the other slot threw.
    EXPECT_EQ(plainCalls, 3);
    EXPECT_EQ(messages.texts(), QStringList{"valor negativo"});

    QChar key(u'a');
    emit emitter.keyTyped(key);
    // The slot cleared the caller's own QChar, so the reference passes through the guard
    // unchanged.
    EXPECT_TRUE(key.isNull());
}

TEST(ConnectGuarded, AFailureInsideTheEventLoopDoesNotEndIt)
{
    est30::testing::qtApp();
    ScriptedMessages messages;
    Emitter emitter;
    connectGuarded(&emitter, &Emitter::changed, &emitter, [](int) { throw std::runtime_error("dentro do laço"); });
    QEventLoop loop;
    // Both zero-delay timers fire from the loop, the emit queued ahead of quit; getting to the
    // check below means exec returned after the failing slot ran inside it.
    QTimer::singleShot(0, &emitter, [&] { emit emitter.changed(1); });
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(messages.texts(), QStringList{"dentro do laço"});
}

}  // namespace

#include "GuardedTest.moc"
