#include "views/CellRanking.h"

#include "platform/system/Device.h"
#include "platform/system/Localized.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Window.h"
#include "views/IdiomMetrics.h"
#include "views/RankingListModel.h"

#include "ui_CellRanking.h"

#include <QLocale>

namespace {

QFont rankingFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

void CellRanking::sizeForWindow()
{
    const IdiomMetrics& metrics = IdiomMetrics::current();
    // The window draws the row at its one factor, larger or smaller.
    const auto px = [](int points) { return platform::Device::scaled(points); };
    // Texts shrink with the window only down to the desktop's small font.
    const auto textPx = [](int points) { return platform::Device::scaledText(points); };
    ui->recordeIndicator->setFixedSize(px(metrics.recordMarker.width()), px(metrics.recordMarker.height()));
    ui->labelPosicao->setFont(rankingFont(textPx(metrics.positionFont), true));
    ui->labelPosicao->setFixedWidth(px(metrics.positionWidth));
    ui->labelName->setFont(rankingFont(textPx(metrics.nameFont), true));
    ui->labelDate->setFont(rankingFont(textPx(metrics.dateFont), false));
    ui->labelScore->setFont(rankingFont(textPx(metrics.scoreFont), true));
    ui->labelScore->setMinimumWidth(px(metrics.scoreMinWidth));
}

bool CellRanking::event(QEvent* event)
{
    if (event->type() == platform::Window::scaleChangeEvent()) {
        sizeForWindow();
        return true;
    }
    return QWidget::event(event);
}

CellRanking::CellRanking(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CellRanking>())
{
    ui->setupUi(this);
    ui->recordeIndicator->setAttribute(Qt::WA_StyledBackground);
    sizeForWindow();
    // The screens style their own widgets by sheet; the cell's look is set on its
    // labels so no screen's sheet can change it.
    for (QLabel* label : {ui->labelPosicao, static_cast<QLabel*>(ui->labelName), ui->labelDate, ui->labelScore}) {
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
    // The marker keeps its place when hidden, so every row lines up alike.
    QSizePolicy keep = ui->recordeIndicator->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ui->recordeIndicator->setSizePolicy(keep);
    ui->labelScore->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    ui->rowLayout->setStretch(2, 1); // the name takes what the numbers leave
    ui->labelDate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->recordeIndicator->hide();
    setAutoFillBackground(false);
}

CellRanking::~CellRanking() = default;

QString CellRanking::scoreText(int64_t score)
{
    return QString::number(score);
}

QString CellRanking::dateText(const QDateTime& date)
{
    return date.isValid() ? QLocale().toString(date.toLocalTime(), platform::localized("MM/dd/yyyy")) : QString();
}

QString CellRanking::positionText(int row)
{
    return QString::asprintf("%d\u00BA", int32_t(row + 1));
}

QLabel* CellRanking::labelName() const
{
    return ui->labelName;
}
QLabel* CellRanking::labelDate() const
{
    return ui->labelDate;
}
QLabel* CellRanking::labelScore() const
{
    return ui->labelScore;
}
QWidget* CellRanking::recordeIndicator() const
{
    return ui->recordeIndicator;
}
QLabel* CellRanking::labelPosicao() const
{
    return ui->labelPosicao;
}

void CellRanking::configurarComObjeto_target_indexPath(const QVariant& object, QObject*, const QModelIndex& indexPath)
{
    // A cleared background lets the wood show through, whatever the cell showed before.
    setAutoFillBackground(false);
    if (!object.isValid() || object.isNull())
        return;
    if (object.typeId() == QMetaType::QString) {
        const QString text = object.toString();
        ui->labelName->setText(text);
        ui->labelDate->setText(text);
        ui->labelScore->setText(text);
        return;
    }
    ManagedObjectPtr record;
    if (object.canConvert<ClassicoPtr>() && object.metaType() == QMetaType::fromType<ClassicoPtr>())
        record = object.value<ClassicoPtr>();
    else if (object.metaType() == QMetaType::fromType<ManagedObjectPtr>())
        record = object.value<ManagedObjectPtr>();
    if (!record)
        return;

    ui->labelName->setText(record->value(QStringLiteral("cNome")).toString());
    ui->labelDate->setText(dateText(record->value(QStringLiteral("cData")).toDateTime()));
    ui->labelScore->setText(scoreText(record->value(QStringLiteral("cRecorde")).toInt()));
    ui->labelPosicao->setText(positionText(indexPath.row()));
    // The last match's record is marked by being that very object, never by equal
    // fields; the mark is set on every filling, so no row keeps another's.
    const auto lastMatch = indexPath.data(RankingListModel::LastMatchRecordRole).value<ClassicoPtr>();
    ui->recordeIndicator->setHidden(!lastMatch || record.get() != lastMatch.get());
}
