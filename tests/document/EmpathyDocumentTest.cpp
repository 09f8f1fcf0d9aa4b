// The document without any window: every edit one step, undone and redone bit
// for bit; a failed edit or load changes nothing and tells nothing; the file,
// its clean state and its findings; what each step tells the windows.

#include "EmpathyDocument.h"
#include "TableSnapshot.h"

#include "format/EmpathyFile.h"
#include "numbers/NumberText.h"
#include "table/GroupMatch.h"
#include "table/GroupTable.h"
#include "table/TableCsv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace varnoleth;

namespace {

// The folder of fixture files comes from the VARNOLETH_FIXTURES macro, which the build must define
// as a string literal. Tests add a leading "/" and a file name to it.
const QString Fixtures = QStringLiteral(VARNOLETH_FIXTURES);

// A: object_destruction 0.1234567 (beyond six decimals), rates towards B -0.1
// and C 1e-7; B: object_destruction -0 (a signed zero), towards A 0.3; an
// unnamed group; C.
const char *const Abc = "[RepChangeEffects]\ngroup = A\nevent = object_destruction, 0.1234567\n"
                        "empathy_rate = B, -0.1\nempathy_rate = C, 0.0000001\n"
                        "[RepChangeEffects]\ngroup = B\nevent = object_destruction, -0\nempathy_rate = A, 0.3\n"
                        "[RepChangeEffects]\ngroup = \n"
                        "[RepChangeEffects]\ngroup = C\nevent = random_mission_failure, -3\n";
// These are the table positions of Abc's groups in file order. The unnamed group takes position 2,
// so C sits at 3 and the first group added after a load lands at 4, as the rows below expect.
constexpr std::uint32_t A = 0, B = 1, Unnamed = 2, C = 3;

// Truncate replaces whole any file an earlier row or test left in the shared folder. A failed
// QVERIFY returns only from this helper: the failure is recorded, but the caller goes on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A change of another window that tells nothing of what it changed; its
// undo fails on demand, once the name is swapped back.
class Rename : public QUndoCommand {
public:
    // name_ holds the name to put in. After each Swap it holds the name the group bore before, so
    // redo and undo are the same call. Example: Rename(A, "Q") sets A to "Q" and keeps "A"; undo
    // sets "A" and keeps "Q".
    Rename(std::uint32_t group, std::string name, bool undoFails = false)
        : QUndoCommand(QStringLiteral("rename")), group_(group), name_(std::move(name)), undoFails_(undoFails)
    {
    }
    void redo() override { Swap(); }
    // The swap happens before the throw, so when the exception escapes, the group already bears
    // its old name again. The half-way test checks exactly this.
    void undo() override
    {
        Swap();
        if (undoFails_)
            throw std::runtime_error("half undone");
    }

private:
    // Goes through the process-wide table, reading the current name before overwriting it, so
    // nothing is lost between the two calls.
    void Swap()
    {
        std::string old = GetGroupName(group_);
        SetGroupName(group_, name_);
        name_ = std::move(old);
    }
    std::uint32_t group_;
    std::string name_;
    bool undoFails_;
};

// redo throws before touching anything, so pushing this must leave the table, the history and the
// signals as they were. undo is never reached.
class Failing : public QUndoCommand {
public:
    void redo() override { throw std::runtime_error("no such name"); }
    void undo() override {}
};

using Edit = std::function<void(EmpathyDocument &)>;

} // namespace

// Registering std::function lets a lambda travel through a QTest data column. The macro must stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Edit)

class EmpathyDocumentTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every test function of this object, so files written by one row
    // can still be there for the next.
    QTemporaryDir dir;
    // Rebuilt in init after the table is cleared, so each test starts with an empty process-wide
    // table and an empty history.
    std::unique_ptr<EmpathyDocument> document;

    QString Path(const char *name) { return dir.filePath(QString::fromLatin1(name)); }

    // The document with Abc loaded.
    void LoadAbc()
    {
        // The count of 4 includes the unnamed group, which the file keeps as a section of its own.
        WriteAll(Path("mymod.ini"), Abc);
        document->Load(Path("mymod.ini"));
        QCOMPARE(GetGroupCount(), 4u);
    }

    // A CSV patch of B's object_destruction and C's rate towards A.
    static std::shared_ptr<TablePatch> Patch()
    {
        // The CSV is read against the current table. Its header names the four event columns and a
        // column for A. B's row sets only object_destruction and C's row only its rate towards A;
        // the empty cells set nothing, which is why the patch names just the one rate {C, A} when
        // it is applied.
        return std::make_shared<TablePatch>(
            ReadCsv(Table(),
                    "group,object_destruction,random_mission_success,random_mission_failure,"
                    "random_mission_abortion,A\r\nB,0.5,,,,\r\nC,,,,,-0.75\r\n",
                    "balance.csv"));
    }

    // Spies on all four signals.
    struct Told {
        // Spies record only what is emitted after they attach, so tests build a Told after the
        // steps they do not want counted.
        explicit Told(EmpathyDocument *document)
            : changed(document, &EmpathyDocument::Changed), reset(document, &EmpathyDocument::Reset),
              file(document, &EmpathyDocument::FileStateChanged), history(document, &EmpathyDocument::HistoryChanged)
        {
        }
        // A sum of 0 means the document emitted none of its four signals.
        qsizetype All() const { return changed.size() + reset.size() + file.size() + history.size(); }
        // Reads the first argument of the latest Changed signal as a ChangedPlace. At least one
        // Changed signal must already be recorded.
        ChangedPlace Last() const { return changed.constLast().constFirst().value<ChangedPlace>(); }
        QSignalSpy changed, reset, file, history;
    };

private slots:
    // The table is cleared before the document is built, so the document never starts on groups a
    // previous test left.
    void init()
    {
        ClearGroups();
        document = std::make_unique<EmpathyDocument>();
    }

    // The document goes first, while the table it worked on still holds its groups; the table is
    // emptied after.
    void cleanup()
    {
        document.reset();
        ClearGroups();
    }

    // Each row gives an edit to apply to Abc and the undo text the history must show for it.
    void eachEditIsOneStepUndoneAndRedoneBitForBit_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("text");
        auto row = [](const char *name, Edit edit, const char *text) {
            QTest::newRow(name) << edit << QString::fromUtf8(text);
        };
        row("event value",
            [](EmpathyDocument &d) { d.SetValue(ValueKind::ObjectDestruction, B, 5.0f, QStringLiteral("5")); },
            "set object_destruction of B to 5");
        row("rate", [](EmpathyDocument &d) { d.SetRate(A, C, 0.5f, false, QStringLiteral("0.5")); },
            "set the empathy rate of A towards C to 0.5");
        // Both A→B (-0.1) and B→A (0.3) become -0, a value that differs from 0 only in its sign
        // bit. TableSnapshot's raw bytes catch that bit, and the step text says "between".
        row("rate with its mirror", [](EmpathyDocument &d) { d.SetRate(A, B, -0.0f, true, QStringLiteral("-0")); },
            "set the empathy rates between A and B to -0");
        row("added group", [](EmpathyDocument &d) { QCOMPARE(d.AddGroup("D"), 4u); }, "add group D");
        // Like the plain AddGroup, this returns 4, the first index after the four loaded groups.
        // The failing row "adding like an unnamed group" shows that these extra arguments must not
        // name the unnamed group.
        row("group added like another", [](EmpathyDocument &d) { QCOMPARE(d.AddGroup("D", A, B), 4u); },
            "add group D");
        row("deleted group", [](EmpathyDocument &d) { d.DeleteGroup(B); }, "delete group B");
        row("renamed group", [](EmpathyDocument &d) { d.RenameGroup(C, "Z"); }, "rename group C to Z");
        row("set all event values", [](EmpathyDocument &d) { d.MassEdit(ValueKind::ObjectDestruction, false, "2"); },
            "set all object_destruction values to 2");
        // Multiplying gives worked values such as A→B -0.1 × -3 = 0.3 and A→C 1e-7 × -3 = -3e-7.
        // Every 0 rate becomes -0, which the snapshot tells apart.
        row("multiply all rates", [](EmpathyDocument &d) { d.MassEdit(ValueKind::Empathy, true, "-3"); },
            "multiply all empathy rates by -3");
        row("CSV", [](EmpathyDocument &d) { d.ApplyPatch(Patch(), QStringLiteral("/somewhere/balance.csv")); },
            "import balance.csv");
        row("rates taken from a compared file", [](EmpathyDocument &d) {
            // Four values for two groups by two targets, two of them NaN, and the title counts 2
            // rates. So a NaN entry stands for a pair left as it is.
            d.TakeTheirs(std::make_shared<TablePatch>(TablePatch::OfRates({A, C}, {B, A}, {0.25f, NAN, NAN, -0.0f})),
                         QStringLiteral("take 2 rates from other.ini"));
        }, "take 2 rates from other.ini");
        row("event values taken from a compared file", [](EmpathyDocument &d) {
            // Eight values are four event values for each of the two groups. Three of them are not
            // NaN, matching "take 3 event values".
            d.TakeTheirs(std::make_shared<TablePatch>(TablePatch::OfEvents({C, A}, {NAN, -0.0f, NAN, 2.5f, 1.0f, NAN, NAN, NAN})),
                         QStringLiteral("take 3 event values from other.ini"));
        }, "take 3 event values from other.ini");
        row("groups taken from a compared file", [](EmpathyDocument &d) {
            // Theirs: B, then two groups ours lacks that rate each other and B.
            static const GroupTable other = [] {
                GroupTable t;
                for (const char *name : {"B", "E", "F"})
                    t.AddGroup(name);
                t.SetObjectDestruction(1, -0.05f);
                t.SetEmpathy(1, 0, 0.25f);
                t.SetEmpathy(0, 1, -0.0f);
                t.SetEmpathy(1, 2, 0.5f);
                t.SetEmpathy(2, 1, -1.0f);
                return t;
            }();
            // Takes their groups 1 and 2 (E, F). The four-entry list has one entry per group of
            // ours: only ours at 1 (B) is matched, to their 0. E and F then land at 4 and 5; E
            // keeps its rates with B through that match, while A, unmatched, gets 0.
            d.TakeGroups(other, {1, 2}, {NoMatch, 0, NoMatch, NoMatch}, QStringLiteral("take 2 groups from other.ini"));
            QCOMPARE(GetGroupCount(), 6u);
            QCOMPARE(GetGroupName(4), std::string("E"));
            QCOMPARE(GetObjectDestruction(4), -0.05f);
            QCOMPARE(GetEmpathy(4, B), 0.25f);
            // Their -0 from B towards E arrives with its sign, not as 0.
            QVERIFY(std::signbit(GetEmpathy(B, 4)));
            QCOMPARE(GetEmpathy(4, 5), 0.5f);
            QCOMPARE(GetEmpathy(5, 4), -1.0f);
            QCOMPARE(GetEmpathy(4, A), 0.0f);
        }, "take 2 groups from other.ini");
        // A step from another window carries its own text, "rename", into the history.
        row("another window's step", [](EmpathyDocument &d) { d.Push(std::make_unique<Rename>(A, "Q")); }, "rename");
    }

    // Every edit must change the table bytes, make exactly one step, and mark the document
    // modified. Undo must restore the exact bytes and the clean state; redo must restore the exact
    // edited bytes.
    void eachEditIsOneStepUndoneAndRedoneBitForBit()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, text);
        LoadAbc();
        const QByteArray before = TableSnapshot();
        edit(*document);
        const QByteArray after = TableSnapshot();
        QVERIFY(after != before);
        QCOMPARE(document->History().count(), 1);
        QCOMPARE(document->History().undoText(), text);
        QVERIFY(document->IsModified());
        document->Undo();
        QCOMPARE(TableSnapshot(), before);
        QVERIFY(!document->IsModified());
        // B's -0 and A's 0.1234567 (beyond six decimals) survive undo, so undo restores the stored
        // floats, not a text rounded to six places.
        QVERIFY(std::signbit(GetObjectDestruction(B)));
        QCOMPARE(GetObjectDestruction(A), 0.1234567f);
        document->Redo();
        QCOMPARE(TableSnapshot(), after);
        document->Undo();
        // With the history back at its start, a further Undo must do nothing and must not throw.
        document->Undo(); // nothing more to undo
        QCOMPARE(TableSnapshot(), before);
    }

    // Each of these edits must throw a std::exception. The failing test then checks that the
    // exception left no trace.
    void aFailedEditLeavesNoStepAndTellsNothing_data()
    {
        QTest::addColumn<Edit>("edit");
        auto row = [](const char *name, Edit edit) { QTest::newRow(name) << edit; };
        row("an event value of no group", [](EmpathyDocument &d) {
            d.SetValue(ValueKind::MissionSuccess, 4, 1.0f, QStringLiteral("1"));
        });
        row("a rate as an event value", [](EmpathyDocument &d) {
            d.SetValue(ValueKind::Empathy, A, 1.0f, QStringLiteral("1"));
        });
        row("a rate towards no group", [](EmpathyDocument &d) { d.SetRate(A, 9, 1.0f, true, QStringLiteral("1")); });
        row("a rate towards itself", [](EmpathyDocument &d) { d.SetRate(C, C, 1.0f, false, QStringLiteral("1")); });
        row("deleting an unnamed group", [](EmpathyDocument &d) { d.DeleteGroup(Unnamed); });
        row("renaming no group", [](EmpathyDocument &d) { d.RenameGroup(4, "Z"); });
        row("adding like an unnamed group", [](EmpathyDocument &d) { d.AddGroup("D", A, Unnamed); });
        row("a Mass Edit with no number", [](EmpathyDocument &d) { d.MassEdit(ValueKind::Empathy, false, "abc"); });
        row("a Mass Edit beyond a single", [](EmpathyDocument &d) {
            // C's random_mission_failure of -3 × 2e38 gives -6e38, beyond the largest float (about
            // 3.4e38). So the whole Mass Edit is refused, not applied to the other groups.
            d.MassEdit(ValueKind::MissionFailure, true, "2e38"); // C's -3 overflows
        });
        row("a command that throws", [](EmpathyDocument &d) { d.Push(std::make_unique<Failing>()); });
    }

    // A step is made first, so a failure must neither drop it, replace it, nor leave something to
    // redo. The spies attach after that step, so only signals of the failed edit would count.
    void aFailedEditLeavesNoStepAndTellsNothing()
    {
        QFETCH(Edit, edit);
        LoadAbc();
        document->SetValue(ValueKind::MissionAbortion, A, 1.0f, QStringLiteral("1")); // a step to keep
        const QByteArray before = TableSnapshot();
        const Told told(document.get());
        QVERIFY_THROWS_EXCEPTION(std::exception, edit(*document));
        QCOMPARE(TableSnapshot(), before);
        QCOMPARE(document->History().count(), 1);
        QCOMPARE(document->History().undoText(), QStringLiteral("set random_mission_abortion of A to 1"));
        QVERIFY(!document->History().canRedo());
        QCOMPARE(told.All(), 0);
    }

    // What each step tells: where it changed the table, how it came there,
    // and which rates it changed when it can name them all.
    void stepsTellWhatTheyChanged()
    {
        LoadAbc();
        const Told told(document.get());
        // With the mirror on, the place names A as the group and B as towards, and lists both
        // pairs, {B, A} then {A, B}. Undo must repeat the same list.
        document->SetRate(A, B, 0.5f, true, QStringLiteral("0.5"));
        QCOMPARE(told.changed.size(), 1);
        ChangedPlace place = told.Last();
        QVERIFY(place.how == ChangedPlace::How::Done);
        QVERIFY(!place.groups);
        QCOMPARE(place.group, std::optional<std::uint32_t>(A));
        QVERIFY(place.kind == ValueKind::Empathy);
        QCOMPARE(place.towards, B);
        QVERIFY(place.ratesKnown);
        QCOMPARE(place.rates, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{B, A}, {A, B}}));
        document->Undo();
        QVERIFY(told.Last().how == ChangedPlace::How::Undone);
        QCOMPARE(told.Last().rates, place.rates);
        document->Redo();
        QVERIFY(told.Last().how == ChangedPlace::How::Redone);

        document->SetValue(ValueKind::MissionFailure, C, 1.0f, QStringLiteral("1"));
        // A single event value names its kind, with ratesKnown set and an empty list of rates.
        QVERIFY(told.Last().kind == ValueKind::MissionFailure && told.Last().ratesKnown && told.Last().rates.empty());
        document->MassEdit(ValueKind::MissionSuccess, false, "1");
        // A Mass Edit of event values has no single group to show, and it changes no rate.
        QVERIFY(told.Last().ratesKnown && told.Last().rates.empty() && !told.Last().group);
        document->MassEdit(ValueKind::Empathy, false, "1");
        // A Mass Edit of rates leaves ratesKnown false: it does not list the rates it changed.
        QVERIFY(!told.Last().ratesKnown);
        document->ApplyPatch(Patch(), QStringLiteral("balance.csv"));
        QVERIFY(told.Last().ratesKnown); // a small patch names its rates
        QCOMPARE(told.Last().rates, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{C, A}}));

        // Groups: the one listed or unlisted, and the group to show.
        const std::uint32_t d = document->AddGroup("D", C);
        // After AddGroup, listed and group are both the new index. Undo unlists it and shows C,
        // the group it was added like.
        place = told.Last();
        QVERIFY(place.groups && place.listed == d && !place.unlisted && place.group == d);
        document->Undo();
        place = told.Last();
        QVERIFY(place.groups && place.unlisted == d && !place.listed && place.group == C);
        document->DeleteGroup(B);
        place = told.Last();
        // A deletion leaves no group to show and asks for the selection not to be kept.
        QVERIFY(place.groups && place.unlisted == B && !place.group && !place.keepSelection);
        document->Undo();
        place = told.Last();
        // Undoing the deletion shows B again, yet the place lists and unlists nothing.
        QVERIFY(place.groups && !place.unlisted && !place.listed && place.group == B);
        document->RenameGroup(A, "Z");
        QVERIFY(told.Last().groups && told.Last().group == A && !told.Last().listed && !told.Last().unlisted);
        // A rename tells the name the group bore before, done or undone.
        QCOMPARE(told.Last().formerName, std::optional<std::string>("A"));
        document->Undo();
        QCOMPARE(told.Last().formerName, std::optional<std::string>("Z"));
        document->Redo();
        QCOMPARE(told.Last().formerName, std::optional<std::string>("A"));
        // A step that does not tell may have changed anything.
        document->Push(std::make_unique<Rename>(C, "Y"));
        QVERIFY(told.Last().groups && !told.Last().ratesKnown && !told.Last().group);
        QVERIFY(!told.Last().formerName);
        QCOMPARE(told.reset.size(), 0);
        // Fifteen Changed signals: three from SetRate with its undo and redo, four edits, AddGroup
        // and its undo, DeleteGroup and its undo, a rename with its undo and redo, and the pushed
        // Rename. No step here emits Reset.
        QCOMPARE(told.changed.size(), 15);
        // Only a lower bound is checked here.
        QVERIFY(told.history.size() >= 15); // each step, undo and redo
    }

    // An undo that fails half way tells what it did, then throws.
    void aStepFailingHalfWayIsToldThenThrown()
    {
        LoadAbc();
        // The Rename is pushed before the spies attach, so only the undo's signals are counted.
        document->Push(std::make_unique<Rename>(A, "Q", true));
        const Told told(document.get());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, document->Undo());
        QCOMPARE(told.changed.size(), 1);
        QVERIFY(told.Last().how == ChangedPlace::How::Undone);
        QCOMPARE(GetGroupName(A), std::string("A")); // what it did before it failed
        // Although undo threw, the step moved to the redo side of the history.
        QVERIFY(document->History().canRedo());
    }

    // A load names the document and starts a clean history with its
    // findings; a save renames it and marks that step clean; closing empties
    // it all.
    void loadSaveCloseAndTheCleanState()
    {
        QVERIFY(document->FileName().isEmpty());
        QVERIFY(!document->IsModified());
        const Told told(document.get());
        // A load emits one Reset and one FileStateChanged, but no Changed, and stores the file
        // name made absolute.
        document->Load(Fixtures + QStringLiteral("/findings.ini"));
        QCOMPARE(told.reset.size(), 1);
        QCOMPARE(told.changed.size(), 0);
        QCOMPARE(told.file.size(), 1);
        QCOMPARE(document->FileName(), QDir(Fixtures).absoluteFilePath(QStringLiteral("findings.ini")));
        // findings.ini must give at least one finding. Its total is kept to show that the next
        // load replaces it rather than adding to it.
        const std::uint64_t findings = document->Findings().Total();
        QVERIFY(findings > 0);
        QVERIFY(!document->IsModified());

        // Loading another file (relative path) replaces name, findings and history.
        document->SetValue(ValueKind::ObjectDestruction, 0, 1.0f, QStringLiteral("1"));
        // The first edit after a clean load emits FileStateChanged: two in all now.
        QVERIFY(document->IsModified());
        QCOMPARE(told.file.size(), 2);
        WriteAll(Path("mymod.ini"), Abc);
        const QString here = QDir::currentPath();
        // The current folder is switched so the relative name resolves inside the temporary
        // folder. It is restored right after, so later tests are not affected.
        QDir::setCurrent(dir.path());
        document->Load(QStringLiteral("mymod.ini"));
        QDir::setCurrent(here);
        QCOMPARE(document->FileName(), QFileInfo(Path("mymod.ini")).absoluteFilePath());
        LoadFindings heard; // what the reader tells of this file
        GroupTable again;
        // Reading the same file directly gives the reader's own count, which the document's
        // findings must equal.
        ReadEmpathyFile(Path("mymod.ini").toStdString(), again, &heard);
        QVERIFY(heard.Total() != findings);
        QCOMPARE(document->Findings().Total(), heard.Total());
        QCOMPARE(document->History().count(), 0);
        QVERIFY(!document->IsModified());
        QCOMPARE(told.reset.size(), 2);

        // Saved elsewhere: the new name, clean at this step.
        document->SetRate(A, C, 2.0f, false, QStringLiteral("2"));
        document->Save(Path("saved.ini"));
        QCOMPARE(document->FileName(), Path("saved.ini"));
        QVERIFY(!document->IsModified());
        GroupTable saved;
        QVERIFY(LoadEmpathyFile(Path("saved.ini").toStdString(), saved));
        // The saved file lacks the unnamed group, so C, at 3 in the document, is at 2 in the saved
        // table.
        QCOMPARE(saved.GetEmpathy(A, C - 1), 2.0f); // the unnamed group is not written
        // The clean state belongs to the saved step: undo leaves it modified, and redo returns to
        // it clean.
        document->Undo();
        QVERIFY(document->IsModified());
        document->Redo();
        QVERIFY(!document->IsModified());

        // A save that fails changes nothing.
        document->SetRate(A, C, 3.0f, false, QStringLiteral("3"));
        // Saving into a folder that does not exist throws. The name stays saved.ini and the
        // document stays modified.
        QVERIFY_THROWS_EXCEPTION(std::exception, document->Save(Path("no/such/folder/x.ini")));
        QCOMPARE(document->FileName(), Path("saved.ini"));
        QVERIFY(document->IsModified());

        const qsizetype resets = told.reset.size();
        // Close emits one more Reset and empties the table, the name, the history and the
        // findings.
        document->Close();
        QCOMPARE(told.reset.size(), resets + 1);
        QCOMPARE(GetGroupCount(), 0u);
        QVERIFY(document->FileName().isEmpty());
        QVERIFY(!document->IsModified());
        QVERIFY(!document->History().canUndo() && !document->History().canRedo());
        QVERIFY(document->Findings().Empty());
    }

    void aFailedLoadChangesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // null: as it is
        QTest::addColumn<QString>("message");  // how the error begins
        // Rows with null bytes write nothing. "no such file" stays absent; "a folder" is made a
        // directory by the test.
        QTest::newRow("no such file") << QStringLiteral("missing.ini") << QByteArray()
                                      << QStringLiteral("nothing to read in");
        QTest::newRow("empty file") << QStringLiteral("empty.ini") << QByteArray("")
                                    << QStringLiteral("nothing to read in");
        QTest::newRow("no section") << QStringLiteral("text.ini") << QByteArray("group = x\n")
                                    << QStringLiteral("nothing to read in");
        QTest::newRow("a folder") << QStringLiteral("folder.ini") << QByteArray()
                                  << QStringLiteral("nothing to read in");
        // This fixture path is already absolute, so the test uses it as it is rather than placing
        // it in the temporary folder.
        QTest::newRow("a bad number") << Fixtures + QStringLiteral("/bad-number.ini") << QByteArray()
                                      << QStringLiteral("\"0,5\" is an invalid float");
    }

    void aFailedLoadChangesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The document holds findings.ini plus one edit, so a failed load must keep both: the
        // table, the name, the findings, the modified state and the single step.
        document->Load(Fixtures + QStringLiteral("/findings.ini"));
        document->SetValue(ValueKind::ObjectDestruction, 0, 1.0f, QStringLiteral("1"));
        const QString path = QDir::isAbsolutePath(file) ? file : dir.filePath(file);
        if (!bytes.isNull())
            WriteAll(path, bytes);
        if (file == QStringLiteral("folder.ini"))
            QVERIFY(QDir(dir.path()).mkpath(file));
        const QByteArray table = TableSnapshot();
        const QString name = document->FileName();
        const std::uint64_t findings = document->Findings().Total();
        const Told told(document.get());
        try {
            document->Load(path);
            // QFAIL ends the test if the load returned. Otherwise the catch checks only how the
            // message begins.
            QFAIL("the load did not fail");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromStdString(e.what()).startsWith(message), e.what());
        }
        QCOMPARE(TableSnapshot(), table);
        QCOMPARE(document->FileName(), name);
        QVERIFY(document->IsModified());
        QCOMPARE(document->History().count(), 1);
        QCOMPARE(document->Findings().Total(), findings);
        QCOMPARE(told.All(), 0);
    }

    // Rates taken from a compared file: one pair is shown where it is; a
    // patch that sets nothing is no step.
    void takingTheirsTellsItsPairAndNothingIsNoStep()
    {
        LoadAbc();
        const Told told(document.get());
        // Taking one pair shows it where it is: C as the group, A as towards, with the list naming
        // just {C, A}.
        document->TakeTheirs(std::make_shared<TablePatch>(TablePatch::OfRates({C}, {A}, {0.5f})),
                             QStringLiteral("take C \u2192 A from other.ini"));
        ChangedPlace place = told.Last();
        QVERIFY(place.ratesKnown && place.group == C && place.kind == ValueKind::Empathy && place.towards == A);
        QCOMPARE(place.rates, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{C, A}}));
        QCOMPARE(GetEmpathy(C, A), 0.5f);
        // All NaN: the patch sets nothing, so no step is made and no signal is sent.
        document->TakeTheirs(std::make_shared<TablePatch>(TablePatch::OfRates({C}, {A}, {NAN})),
                             QStringLiteral("take nothing"));
        QCOMPARE(document->History().count(), 1);
        QCOMPARE(told.changed.size(), 1);
        // One event value: shown where it is, with no rate changed.
        document->TakeTheirs(std::make_shared<TablePatch>(TablePatch::OfEvents({B}, {NAN, NAN, 4.0f, NAN})),
                             QStringLiteral("take random_mission_failure of B from other.ini"));
        place = told.Last();
        QVERIFY(place.ratesKnown && place.rates.empty() && place.group == B && place.kind == ValueKind::MissionFailure);
        QCOMPARE(GetMissionFailure(B), 4.0f);
        // No group taken is no step.
        document->TakeGroups(Table(), {}, {}, QStringLiteral("take no group"));
        QCOMPARE(document->History().count(), 2);
    }

    // Another file read to compare with is refused as a load is, and the
    // document stays as it was, whether it is read or refused.
    void readingAnotherFileLeavesTheDocument_data() { aFailedLoadChangesNothing_data(); }

    // ReadOther is static and returns a table of its own. Reading or refusing another file must
    // not touch the document's table, name or history, nor emit any signal.
    void readingAnotherFileLeavesTheDocument()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        LoadAbc();
        document->SetValue(ValueKind::ObjectDestruction, A, 1.0f, QStringLiteral("1"));
        const QString path = QDir::isAbsolutePath(file) ? file : dir.filePath(file);
        if (!bytes.isNull())
            WriteAll(path, bytes);
        if (file == QStringLiteral("folder.ini"))
            QVERIFY(QDir(dir.path()).mkpath(file));
        const QByteArray table = TableSnapshot();
        const Told told(document.get());
        try {
            EmpathyDocument::ReadOther(path);
            QFAIL("the read did not fail");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromStdString(e.what()).startsWith(message), e.what());
        }
        // A file that reads without error is included too, so a successful read is also shown to
        // leave the document as it was.
        const GroupTable other = EmpathyDocument::ReadOther(Fixtures + QStringLiteral("/small.ini"));
        QVERIFY(other.GroupCount > 0);
        QCOMPARE(TableSnapshot(), table);
        QCOMPARE(document->FileName(), Path("mymod.ini"));
        QCOMPARE(document->History().count(), 1);
        QCOMPARE(told.All(), 0);
    }
};

// Runs without widgets, and the generated moc file is included for the Q_OBJECT class in this
// file.
QTEST_GUILESS_MAIN(EmpathyDocumentTest)
#include "EmpathyDocumentTest.moc"
