/*
 * Builds a fixed-size About dialog whose texts are not label widgets but are painted by paintEvent
 * from the static Lines() table, each text clipped to its own rectangle. Only the OK button and
 * the build-version label near the bottom right are child widgets. Since Lines() is public and
 * shared, a rectangle or text changed there changes what the dialog paints.
 */
#include "AboutBox.h"

#include "common/Version.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// 188 x 171 dialog units in the dialog font of the old layout.
constexpr int kWidth = 290;
constexpr int kHeight = 278;
} // namespace

const QList<CAboutDlg::Line>& CAboutDlg::Lines()
{
    // Built once on the first call and returned by reference, so every caller sees the same list;
    // QRect from two corner points is inclusive, so QPoint(45, 6) to QPoint(279, 23) gives a
    // rectangle 235 wide and 18 high.
    static const QList<Line> lines = {
        {QRect(QPoint(45, 6), QPoint(279, 23)), QStringLiteral("Ладограф")},
        {QRect(QPoint(45, 24), QPoint(279, 39)), QStringLiteral("Версия ") + QLatin1String(kProgramMajorMinor)},
        {QRect(QPoint(45, 45), QPoint(279, 99)),
         QStringLiteral("Программа предназначена\nдля настройки измерителей\n\"Ворант-ПКЭ-1.7\"")},
        {QRect(QPoint(45, 100), QPoint(279, 139)), QStringLiteral("© VX, 2026\nВсе права защищены.")},
        {QRect(QPoint(45, 150), QPoint(279, 219)),
         QStringLiteral("Россия, 190000, Санкт-Петербург\nТел.: +7 (812) 000-00-00\nФакс: +7 (812) 000-00-01")},
    };
    return lines;
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("О программе..."));
    // The size is fixed because the texts, the button and the label are placed at absolute
    // coordinates that would not follow a resize.
    setFixedSize(kWidth, kHeight);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    // OK sits at x = 290 − 90 = 200 (ending at 280, 10 px from the right edge) and y = 278 − 62 =
    // 216.
    ok->setGeometry(kWidth - 90, kHeight - 62, 80, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* build = new QLabel(QLatin1String(kProgramVersion), this);
    build->setObjectName(QStringLiteral("build"));
    build->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The build label spans x 190..280 and y 250..270, just below the OK button, which ends at y
    // 242.
    build->setGeometry(kWidth - 100, kHeight - 28, 90, 20);
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BackgroundColour());
    painter.setPen(TextColour());
    const QFontMetrics metrics(painter.font());
    // Each text is split at newlines, and each part is elided on the right to the rectangle's
    // width and drawn one font height below the previous part. The clip hides parts that fall
    // below the rectangle, and save/restore keeps one text's clip from applying to the next.
    for (const Line& line : Lines()) {
        painter.save();
        painter.setClipRect(line.rect);
        int y = line.rect.top();
        for (const QString& part : line.text.split(QLatin1Char('\n'))) {
            const QString shown = metrics.elidedText(part, Qt::ElideRight, line.rect.width());
            painter.drawText(QRect(line.rect.left(), y, line.rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, shown);
            y += metrics.height();
        }
        painter.restore();
    }
}
