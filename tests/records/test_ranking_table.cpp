#include "platform/system/Device.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Window.h"
#include "rules/records/KVCoreDataManager.h"
#include "support/InstantAnimations.h"
#include "views/CellRanking.h"
#include "views/KVHeaderView.h"
#include "views/KVTableRankingDelegate.h"
#include "views/KVTableRankingView.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace {

// The ranking table reads the game's records store; each test lays out its own
// ranking list there (records made in the store's context, never saved).
class RankingTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Device::setIdiom(platform::Idiom::Phone);
        store().setArrayRecordes({});
        store().setCurrentClassico(nullptr);
    }
    void TearDown() override
    {
        store().setArrayRecordes({});
        store().setCurrentClassico(nullptr);
        platform::Device::setIdiom(platform::Idiom::Tablet);
    }
    static KVCoreDataManager& store() { return KVCoreDataManager::shared(); }
    const InstantAnimations instant;

    static ClassicoPtr record(const QString& name, int32_t score, const QDateTime& date = stamp())
    {
        auto r = std::dynamic_pointer_cast<Classico>(store().context()->insertObject("Classico"));
        r->setCNome(name);
        r->setCRecorde(score);
        r->setCData(date);
        return r;
    }
    static QDateTime stamp() { return QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC); }

    // A list of `count` records, best first.
    static QList<ClassicoPtr> list(int count)
    {
        QList<ClassicoPtr> records;
        for (int i = 0; i < count; ++i)
            records.append(record(QStringLiteral("Player %1").arg(i + 1), 10000 - i));
        return records;
    }

    std::unique_ptr<KVTableRankingView> showTable(int width = 320, int height = 400)
    {
        auto table = std::make_unique<KVTableRankingView>();
        table->setRecordsStore(store());
        table->resize(width, height);
        table->show();
        return table;
    }

    static CellRanking* cell(KVTableRankingView& table, int row) { return table.cellForRow(row); }
    static int rows(const KVTableRankingView& table) { return table.model()->rowCount(); }
    // Where the row stands in the table's content, from the top of the view above the section.
    static QRect rowRect(const KVTableRankingView& table, int row)
    {
        return table.visualRect(table.model()->index(row, 0)).translated(0, offset(table));
    }
    static int offset(const KVTableRankingView& table) { return table.verticalScrollBar()->value(); }
    // The row's bottom edge, in the viewport.
    static int shownBottom(const KVTableRankingView& table, int row)
    {
        return table.visualRect(table.model()->index(row, 0)).bottom() + 1;
    }
};

TEST_F(RankingTable, EmptyListHasOneSectionWithNoRowsUnderItsHeader)
{
    auto table = showTable();
    EXPECT_EQ(rows(*table), 0);
    KVHeaderView* header = table->sectionHeader();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->titleLabel()->text(), "TOP 100");
}

TEST_F(RankingTable, RowsShowPositionNameDateAndScore)
{
    store().setArrayRecordes(
        {record("Ana", 1500), record("", 900, QDateTime(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC))});
    auto table = showTable();
    ASSERT_EQ(rows(*table), 2);
    CellRanking* first = cell(*table, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelPosicao()->text(), QString::fromUtf8("1º"));
    EXPECT_EQ(first->labelName()->text(), "Ana");
    EXPECT_EQ(first->labelScore()->text(), "1500");
    EXPECT_EQ(first->labelDate()->text(), stamp().toLocalTime().toString("MM/dd/yyyy"));
    EXPECT_EQ(first->height(), 60);

    // An empty name leaves the name empty and everything else in place.
    CellRanking* second = cell(*table, 1);
    EXPECT_EQ(second->labelPosicao()->text(), QString::fromUtf8("2º"));
    EXPECT_EQ(second->labelName()->text(), "");
    EXPECT_EQ(second->labelScore()->text(), "900");
    EXPECT_EQ(second->labelDate()->text(),
        QDateTime(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC).toLocalTime().toString("MM/dd/yyyy"));
}

// The process's time zone for one scope; the one before comes back after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

// A record is stored in universal time and read as the player's own day.
TEST_F(RankingTable, DatesShowThePlayersLocalDay)
{
    struct Case {
        const char* zone;
        QDateTime made;
        const char* shown;
    };
    const QDateTime afterMidnight(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC);
    const QDateTime beforeMidnight(QDate(2026, 3, 9), QTime(23, 30), Qt::UTC);
    const QDateTime newYear(QDate(2026, 1, 1), QTime(0, 5), Qt::UTC);
    const Case cases[] = {
        {"UTC0", afterMidnight, "03/10/2026"},
        {"<-05>5", afterMidnight, "03/09/2026"},  // five hours west
        {"<+09>-9", afterMidnight, "03/10/2026"}, // nine hours east
        {"<+09>-9", beforeMidnight, "03/10/2026"},
        {"<-05>5", beforeMidnight, "03/09/2026"},
        {"<-03>3", newYear, "12/31/2025"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        store().setArrayRecordes({record("Ana", 10, c.made)});
        auto table = showTable();
        CellRanking* row = cell(*table, 0);
        ASSERT_TRUE(row) << c.zone;
        EXPECT_EQ(row->labelDate()->text(), c.shown) << c.zone << " " << c.made.toString(Qt::ISODate).toStdString();
    }
}

// Every row in view, wherever the table stands, shows the mark only on the marked row.
void expectOnlyTheLastMatchMarked(const KVTableRankingView& table, int marked, int scrolledTo)
{
    int inView = 0;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        if (CellRanking* shown = table.cellForRow(row)) {
            ++inView;
            EXPECT_EQ(shown->recordeIndicator()->isHidden(), row != marked)
                << "row " << row << " seen at " << scrolledTo;
        }
    }
    EXPECT_GT(inView, 0) << scrolledTo;
}

TEST_F(RankingTable, OnlyTheLastMatchsOwnRecordIsMarkedWhileCellsAreReused)
{
    QList<ClassicoPtr> records = list(101);
    // A twin with the very same fields as the last match's record is not it.
    records[40] = record("Twin", 5000);
    records[41] = record("Twin", 5000);
    store().setArrayRecordes(records);
    store().setCurrentClassico(records[41]);
    auto table = showTable();
    ASSERT_EQ(rows(*table), 101);

    QScrollBar* bar = table->verticalScrollBar();
    for (int row = 0; row < 101; ++row) {
        table->scrollToRow(row, QAbstractItemView::PositionAtBottom, false);
        CellRanking* c = cell(*table, row);
        ASSERT_TRUE(c) << row;
        EXPECT_TRUE(table->viewport()->rect().contains(c->geometry())) << row;
        EXPECT_EQ(c->recordeIndicator()->isHidden(), row != 41) << row;
        EXPECT_EQ(c->labelPosicao()->text(), QString::number(row + 1) + QString::fromUtf8("º"));
        expectOnlyTheLastMatchMarked(*table, 41, row);
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(cell(*table, 100)->labelPosicao()->text(), QString::fromUtf8("101º"));
    // A table that loads its rows again marks the same row alone.
    table->reloadData();
    for (int row : {100, 41, 0}) {
        table->scrollToRow(row, QAbstractItemView::PositionAtBottom, false);
        ASSERT_TRUE(cell(*table, row)) << row;
        expectOnlyTheLastMatchMarked(*table, 41, row);
    }
}

TEST_F(RankingTable, TappingTheMarkedRowScrollsBackToTheTopAndOtherRowsDoNothing)
{
    QList<ClassicoPtr> records = list(30);
    store().setArrayRecordes(records);
    store().setCurrentClassico(records[20]);
    auto table = showTable();
    table->scrollToRow(20, QAbstractItemView::PositionAtBottom, false);
    const int scrolled = offset(*table);
    ASSERT_GT(scrolled, 0);

    // A click through the window, as a player's lands: on the row's cell first.
    auto tapRow = [&](int row) {
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 0)).center());
    };
    const auto selectedRows = [&] { return table->selectionModel()->selectedIndexes(); };
    tapRow(19);
    EXPECT_EQ(offset(*table), scrolled);
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(selectedRows().first().row(), 19);

    tapRow(20);
    EXPECT_EQ(offset(*table), 0);
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(selectedRows().first().row(), 20); // the selection stays

    // A touch on the header standing over the rows is no touch on a row.
    table->scrollToRow(20, QAbstractItemView::PositionAtBottom, false);
    QTest::mouseClick(table->sectionHeader(), Qt::LeftButton, {}, table->sectionHeader()->rect().center());
    EXPECT_EQ(offset(*table), scrolled);
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(selectedRows().first().row(), 20);
}

TEST_F(RankingTable, HeaderIsSizedForTheIdiom)
{
    struct Case {
        platform::Idiom idiom;
        float width;
        QSize header;
        QRect label;
        int font;
    };
    for (const Case& c : {Case{platform::Idiom::Phone, 320, {320, 40}, {15, 16, 290, 20}, 16},
             Case{platform::Idiom::Tablet, 768, {768, 80}, {30, 32, 708, 40}, 26}}) {
        platform::Device::setIdiom(c.idiom);
        std::unique_ptr<KVHeaderView> header(KVHeaderView::newHeaderViewWithTitle_tableWidth("Top 100", c.width));
        EXPECT_EQ(header->geometry(), QRect(QPoint(0, 0), c.header));
        EXPECT_EQ(header->titleLabel()->geometry(), c.label);
        EXPECT_EQ(header->titleLabel()->text(), "TOP 100");
        EXPECT_EQ(header->titleLabel()->alignment(), Qt::AlignCenter);
        EXPECT_TRUE(header->titleLabel()->font().bold());
        EXPECT_EQ(header->titleLabel()->font().pixelSize(), c.font);
    }
    platform::Device::setIdiom(platform::Idiom::Tablet);
    store().setArrayRecordes(list(3));
    auto table = showTable(768, 900);
    EXPECT_EQ(table->sectionHeader()->height(), 80);
    EXPECT_EQ(rowRect(*table, 0), QRect(0, 80, table->viewport()->width(), 100));
}

TEST_F(RankingTable, NamesShowAsTypedAndNeverBreakTheRow)
{
    const QString markup = "<img src=x onerror=alert(1)><b>bold</b>";
    const QString longName(10000, QChar('W'));
    const QString emoji = QString::fromUtf8("👩‍👩‍👧‍👦🎉 Zoë \u202Eevil");
    store().setArrayRecordes({record(markup, 3), record(longName, 2), record(emoji + "\nsecond line", 1)});
    auto table = showTable(320, 400);
    for (int row = 0; row < 3; ++row) {
        CellRanking* c = cell(*table, row);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->labelName()->textFormat(), Qt::PlainText);
        EXPECT_LE(c->width(), table->viewport()->width());
        EXPECT_LE(c->labelName()->geometry().right(), c->labelScore()->geometry().left());
        EXPECT_TRUE(c->labelScore()->isVisibleTo(c));
        EXPECT_GE(c->labelScore()->width(), c->labelScore()->fontMetrics().horizontalAdvance(c->labelScore()->text()));
        c->grab(); // paints without trouble
    }
    EXPECT_EQ(cell(*table, 0)->labelName()->text(), markup);
    auto* longLabel = qobject_cast<platform::ElidedLabel*>(cell(*table, 1)->labelName());
    ASSERT_TRUE(longLabel);
    EXPECT_EQ(longLabel->text(), longName);
    EXPECT_TRUE(longLabel->displayedText().endsWith(QChar(0x2026)));
    EXPECT_LT(longLabel->displayedText().size(), 100);
    auto* twoLines = qobject_cast<platform::ElidedLabel*>(cell(*table, 2)->labelName());
    EXPECT_FALSE(twoLines->displayedText().contains('\n'));
}

TEST_F(RankingTable, ACellTakesAStringForAllThreeTextsAndIgnoresOtherThings)
{
    store().setArrayRecordes({record("Ana", 10)});
    store().setCurrentClassico(store().arrayRecordes()[0]);
    auto table = showTable();
    CellRanking* c = cell(*table, 0);
    c->configurarComObjeto_target_indexPath(QString("—"), nullptr, table->model()->index(0, 0));
    EXPECT_EQ(c->labelName()->text(), "—");
    EXPECT_EQ(c->labelDate()->text(), "—");
    EXPECT_EQ(c->labelScore()->text(), "—");
    EXPECT_EQ(c->labelPosicao()->text(), QString::fromUtf8("1º"));
    EXPECT_FALSE(c->recordeIndicator()->isHidden());
    c->configurarComObjeto_target_indexPath(QVariant(42), nullptr, table->model()->index(0, 0));
    c->configurarComObjeto_target_indexPath(QVariant(), nullptr, table->model()->index(0, 0));
    EXPECT_EQ(c->labelName()->text(), "—");
}

// What the end screen does with the table after a new record got its name.
TEST_F(RankingTable, ReloadingARowShowsItsNewNameAndScrollingBringsItToTheBottom)
{
    QList<ClassicoPtr> records = list(40);
    store().setArrayRecordes(records);
    auto table = showTable();
    // The row has been in view once, so its cell already shows the old name.
    table->scrollToRow(25, QAbstractItemView::PositionAtBottom, false);
    EXPECT_EQ(cell(*table, 25)->labelName()->text(), "Player 26");
    table->scrollToRow(0, QAbstractItemView::PositionAtTop, false);
    EXPECT_EQ(cell(*table, 25), nullptr); // out of view
    records[25]->setCNome("Renamed");
    table->reloadRow(25);
    table->scrollToRow(25, QAbstractItemView::PositionAtBottom, true);
    EXPECT_EQ(shownBottom(*table, 25), table->viewport()->height());
    EXPECT_EQ(cell(*table, 25)->labelName()->text(), "Renamed");
    EXPECT_EQ(cell(*table, 25)->geometry().bottom() + 1, table->viewport()->height());
    // Rows past the list are not there to scroll to.
    table->scrollToRow(40, QAbstractItemView::PositionAtTop, false);
    EXPECT_EQ(shownBottom(*table, 25), table->viewport()->height());
}

TEST_F(RankingTable, TheTableHeaderViewSitsAboveTheRowsUntilItIsRemoved)
{
    store().setArrayRecordes(list(30));
    auto table = showTable();
    auto* banner = new QLabel("Congratulations");
    banner->setFixedHeight(120);
    table->setTableHeaderView(banner);
    EXPECT_EQ(table->tableHeaderView(), banner);
    EXPECT_EQ(rowRect(*table, 0).top(), 120 + 40);
    EXPECT_EQ(banner->geometry().top(), 0);
    EXPECT_EQ(table->sectionHeader()->geometry().top(), 120);

    // Scrolled down, the view above goes out of sight and the section's header
    // stays at the top, over the rows passing beneath it.
    table->scrollToRow(20, QAbstractItemView::PositionAtBottom, false);
    EXPECT_LT(banner->geometry().bottom(), 0);
    EXPECT_EQ(table->sectionHeader()->geometry().top(), 0);
    QWidget* onTop = table->childAt(table->viewport()->geometry().topLeft() + QPoint(2, 2));
    EXPECT_TRUE(onTop == table->sectionHeader() || table->sectionHeader()->isAncestorOf(onTop));
    // The first row at the top stands just under the header, the view above out of sight.
    table->scrollToRow(0, QAbstractItemView::PositionAtTop, false);
    EXPECT_EQ(banner->geometry().bottom() + 1, 0);
    EXPECT_EQ(table->sectionHeader()->geometry().top(), 0);
    EXPECT_EQ(table->visualRect(table->model()->index(0, 0)).top(), 40);
    table->verticalScrollBar()->setValue(0);
    EXPECT_EQ(banner->geometry().top(), 0);
    EXPECT_EQ(table->sectionHeader()->geometry().top(), 120);

    table->setTableHeaderView(nullptr);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(rowRect(*table, 0).top(), 40);
    EXPECT_EQ(table->sectionHeader()->geometry().top(), 0);
}

// A screen reader reads the table as a list: one entry a row, read as place, name,
// date and score, beside the view above the section and the header; the entries
// are found from the window down, as a screen reader walks the game.
TEST_F(RankingTable, AScreenReaderReadsTheTableAsAListOfEntries)
{
    const QDateTime newYear(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC);
    QList<ClassicoPtr> records = list(30);
    records[0] = record("Ana", 1500);
    records[1] = record("", 900, newYear);
    store().setArrayRecordes(records);
    auto table = showTable(320, 400);
    auto* nameField = new QLineEdit("Ana");
    table->setTableHeaderView(nameField);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(table.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Top 100");
    QList<QAccessibleInterface*> entries;
    QList<QObject*> widgets;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        ASSERT_TRUE(child) << i;
        EXPECT_EQ(list->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), list) << i;
        if (child->role() == QAccessible::ListItem)
            entries.append(child);
        else
            widgets.append(child->object());
    }
    ASSERT_EQ(entries.size(), 30);
    EXPECT_EQ(entries[0]->text(QAccessible::Name),
        QString::fromUtf8("1º, Ana, %1, 1500").arg(stamp().toLocalTime().toString("MM/dd/yyyy")));
    EXPECT_EQ(entries[1]->text(QAccessible::Name),
        QString::fromUtf8("2º, , %1, 900").arg(newYear.toLocalTime().toString("MM/dd/yyyy")));
    EXPECT_EQ(entries[29]->text(QAccessible::Name),
        QString::fromUtf8("30º, Player 30, %1, 9971").arg(stamp().toLocalTime().toString("MM/dd/yyyy")));
    // The name field above the section and the header are still there to read.
    EXPECT_TRUE(widgets.contains(nameField));
    EXPECT_TRUE(widgets.contains(table->sectionHeader()));

    // An entry stands where its row is drawn; one scrolled out of sight says so.
    const QRect firstRow = table->visualRect(table->model()->index(0, 0));
    EXPECT_EQ(entries[0]->rect(), QRect(table->viewport()->mapToGlobal(firstRow.topLeft()), firstRow.size()));
    EXPECT_FALSE(entries[0]->state().offscreen);
    EXPECT_TRUE(entries[29]->state().offscreen);
    table->scrollToRow(29, QAbstractItemView::PositionAtBottom, false);
    EXPECT_TRUE(entries[0]->state().offscreen);
    EXPECT_FALSE(entries[29]->state().offscreen);

    // From the window down, as a screen reader walks it.
    const std::function<bool(QAccessibleInterface*)> holdsTheList = [&](QAccessibleInterface* node) {
        if (node->object() == list->object())
            return true;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i); child && holdsTheList(child))
                return true;
        return false;
    };
    auto holder = std::make_unique<QWidget>();
    KVTableRankingView* inHolder = table.get();
    table.release()->setParent(holder.get());
    holder->show();
    EXPECT_TRUE(holdsTheList(QAccessible::queryAccessibleInterface(holder.get())));
    EXPECT_EQ(inHolder->parentWidget(), holder.get());
}

// The table drawn in a window over a dark ground, read by its pixels.
class RankingPixels : public RankingTable {
protected:
    static constexpr QRgb kGround = qRgb(30, 30, 30);

    std::unique_ptr<KVTableRankingView> showOnGround(int width, int height)
    {
        auto table = showTable(width, height);
        ground = std::make_unique<QWidget>();
        ground->setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(kGround));
        ground->setPalette(palette);
        ground->resize(width, height);
        table->setParent(ground.get());
        table->move(0, 0);
        table->show();
        ground->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ground.get()));
        return table;
    }
    // The window as it is drawn now, in the table's viewport's points.
    QImage shot(const KVTableRankingView& table) const
    {
        return ground->grab(QRect(table.viewport()->mapTo(ground.get(), QPoint(0, 0)), table.viewport()->size()))
            .toImage();
    }
    // The marker's gold, well inside the marker of the row drawn at `rowTop`.
    static bool markerAt(const QImage& image, int rowTop)
    {
        const QColor c = image.pixelColor(16, rowTop + 30);
        return c.red() > 200 && c.green() > 150 && c.green() < 230 && c.blue() < 80;
    }
    // How many of the band's pixels are white text.
    static int whitePixels(const QImage& image, const QRect& band)
    {
        int white = 0;
        for (int y = std::max(band.top(), 0); y <= std::min(band.bottom(), image.height() - 1); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                white += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return white;
    }
    std::unique_ptr<QWidget> ground;
};

// Every row is drawn from its own record: wherever the table stands, only the last
// match's own record carries the marker, never a row drawn where it was before.
TEST_F(RankingPixels, TheMarkerIsDrawnOnTheLastMatchsRowAlone)
{
    QList<ClassicoPtr> records = list(101);
    store().setArrayRecordes(records);
    store().setCurrentClassico(records[41]);
    auto table = showOnGround(320, 400);
    int markedSeen = 0;
    for (int offset = 0; offset <= table->verticalScrollBar()->maximum(); offset += 23) {
        table->verticalScrollBar()->setValue(offset);
        const QImage image = shot(*table);
        for (int row = 0; row < 101; ++row) {
            const QRect drawn = table->visualRect(table->model()->index(row, 0));
            // Rows whose marker stands clear of the header and inside the view.
            if (drawn.top() + 30 < 40 || drawn.top() + 31 > image.height())
                continue;
            EXPECT_EQ(markerAt(image, drawn.top()), row == 41) << "row " << row << " at offset " << offset;
            markedSeen += row == 41 ? 1 : 0;
        }
    }
    EXPECT_GT(markedSeen, 0);
}

// The row that the view's bottom edge cuts is drawn as far as it shows.
TEST_F(RankingPixels, TheRowCutByTheBottomEdgeIsDrawn)
{
    store().setArrayRecordes(list(40));
    auto table = showOnGround(320, 400);
    int cutRowsChecked = 0;
    for (int offset = 0; offset <= table->verticalScrollBar()->maximum(); offset += 7) {
        table->verticalScrollBar()->setValue(offset);
        const QImage image = shot(*table);
        const QModelIndex cut = table->indexAt(QPoint(100, image.height() - 1));
        ASSERT_TRUE(cut.isValid()) << offset;
        const QRect drawn = table->visualRect(cut);
        // The name sits in the row's upper half: a strip of 35 points shows some of it.
        if (image.height() - drawn.top() < 35)
            continue;
        ++cutRowsChecked;
        EXPECT_GT(whitePixels(image, QRect(0, drawn.top(), 200, image.height() - drawn.top())), 20)
            << "row " << cut.row() << " at offset " << offset;
    }
    EXPECT_GT(cutRowsChecked, 5);
}

// However the table is scrolled to a row, the row stands below the header, never under it.
TEST_F(RankingPixels, NoRowIsScrolledUnderTheHeader)
{
    store().setArrayRecordes(list(40));
    auto table = showOnGround(320, 400);
    struct Case {
        QAbstractItemView::ScrollHint hint;
        int from;
        int row;
    };
    const Case cases[] = {
        {QAbstractItemView::PositionAtTop, 0, 10},
        {QAbstractItemView::PositionAtTop, 30, 30},
        {QAbstractItemView::EnsureVisible, 30, 12}, // scrolling up to it
        {QAbstractItemView::EnsureVisible, 0, 20},  // scrolling down to it
        {QAbstractItemView::PositionAtCenter, 0, 20},
        {QAbstractItemView::PositionAtBottom, 0, 25},
    };
    for (const Case& c : cases) {
        table->scrollToRow(c.from, QAbstractItemView::PositionAtTop, false);
        table->scrollToRow(c.row, c.hint, false);
        const QImage image = shot(*table);
        const QRect drawn = table->visualRect(table->model()->index(c.row, 0));
        EXPECT_GE(drawn.top(), 40) << c.row;
        EXPECT_LE(drawn.bottom(), image.height() - 1) << c.row;
        // The row's left edge shows the dark ground (no pale band over it), and its
        // place and name are drawn in full white.
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            ASSERT_EQ(image.pixel(2, y), kGround) << "row " << c.row << " line " << y;
        EXPECT_GT(whitePixels(image, QRect(0, drawn.top(), 200, drawn.height())), 100) << c.row;
    }
}

// The header stays at the top until the last row passes beneath it and then
// leaves with it: in a view lower than the header, the title stands higher at the
// end of the list than at its start.
TEST_F(RankingPixels, TheStickyHeaderLeavesWithTheLastRow)
{
    // Rows with no name or date leave the middle, where the title stands, to the title.
    store().setArrayRecordes({record("", 3, {}), record("", 2, {}), record("", 1, {})});
    auto table = showOnGround(320, 30);
    const auto titleTop = [&] {
        const QImage image = shot(*table);
        for (int y = 0; y < image.height(); ++y)
            if (whitePixels(image, QRect(100, y, 120, 1)) > 0)
                return y;
        return -1;
    };
    table->verticalScrollBar()->setValue(0);
    const int atStart = titleTop();
    ASSERT_GE(atStart, 0);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    EXPECT_EQ(titleTop(), atStart - (40 - 30));
    EXPECT_EQ(table->sectionHeader()->geometry().bottom() + 1, 30);
}

// A new width lays the header out again for it (its band across, its title in the
// middle), and neither that nor a new factor ever deletes a widget of the table
// while it is being laid out.
TEST_F(RankingPixels, TheHeaderIsLaidOutAgainForANewWidthWithoutDeletingWidgets)
{
    store().setArrayRecordes(list(3));
    auto table = showOnGround(320, 400);
    int deleted = 0;
    for (QWidget* child : table->findChildren<QWidget*>())
        QObject::connect(child, &QObject::destroyed, [&deleted] { ++deleted; });
    for (int width : {480, 240, 320}) {
        ground->resize(width, 400);
        table->resize(width, 400);
        QEvent scaleChange(platform::Window::scaleChangeEvent());
        QCoreApplication::sendEvent(table.get(), &scaleChange);
        QCoreApplication::processEvents();
        const QImage image = shot(*table);
        const int shownWidth = table->viewport()->width();
        // The pale band reaches the right edge.
        EXPECT_GT(qGray(image.pixel(shownWidth - 2, 2)), qGray(kGround) + 40) << width;
        // The title's white letters stand around the middle.
        int left = shownWidth, right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < shownWidth; ++x)
                if (qGray(image.pixel(x, y)) > 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << width;
        EXPECT_NEAR((left + right) / 2.0, shownWidth / 2.0, 3.0) << width;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(deleted, 0);
}

} // namespace
