// The captions of the setpoints against the page itself: every row names a control as a
// screen reader hears it (or its group, its picker, its grid cell) and reads the value that
// control shows once the page is loaded from the configuration.
#include "captions/FieldCaptions.h"
#include "model/ConfigModel.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/widgets/AccessibleControls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>

namespace {

// Values that differ from a new configuration wherever a page can show it.
ConfigModel Sample()
{
    ConfigModel m = NewConfigModel();
    m.ratio_index = 4;
    m.input_type = 1;
    m.u_nom_line = 10000;
    m.u_nom_phase = 5773.5;
    m.wiring_scheme = 0;
    m.reference_nominal = false;
    m.phase_limits.dev[0][1] = -7.25;
    m.line_limits.swell_level = 12.5;
    m.k2u_max = 450;
    m.harm_max[9] = 600;
    m.iharm_normal[0] = 17;
    m.f_nom = 60000;
    m.df_max_down = -55;
    m.f_avg_period = 1;
    m.pst_max = 1.25;
    m.calc_flags = 0x0805;
    m.calc_choice[6] = 1;
    m.calc_opt_a = 0;
    m.load_period_hour[3] = 17;
    m.load_period_minute[3] = 30;
    m.set_day = 23;
    m.set_month = 11;
    m.set_year = 2029;
    m.set_second = 3;
    m.set_hour = 8;
    m.set_minute = 47;
    m.time_zone = 3;
    m.winter_day = 3;
    m.winter_auto = 0;
    m.winter_month = 11;
    m.auto_correction_s = -3;
    m.week_start_day = 0;
    m.dst_mode = 2;
    m.day_start_hour = 6;
    m.rs232_mode_ext = 1;
    m.rs232_mode = 1;
    m.rs232_baud = 7;
    m.rs485_mode = 1;
    m.device_mode = 0;
    m.device_address = 17;
    m.rvc_threshold_line = 3.5f;
    return m;
}

QString Name(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// The text a control shows.
QString Shown(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* list = qobject_cast<QComboBox*>(widget))
        return list->currentText();
    if (auto* picker = qobject_cast<QAbstractSpinBox*>(widget))
        return picker->text();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(widget->metaObject()->className()));
}

// Rows that stand for no control of the page: values it keeps unseen.
const QSet<QByteArray> kUnshown = {
    "calc_flags.hidden", "calc_spare", "modem_rings", "sys_byte4", "gprs_wait_a[0]", "gprs_wait_a[1]",
    "gprs_wait_b[0]", "gprs_wait_b[1]", "gprs_apn[0]", "gprs_apn[1]", "gprs_extra[0]", "gprs_extra[1]",
    // One list shows both RS-232 fields; it stands under the first one's caption.
    "rs232_mode_ext",
};

} // namespace

class SetpointCaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleControls(); }
    void everyRowReadsItsControl();
};

void SetpointCaptionsTest::everyRowReadsItsControl()
{
    CSecondView page;
    page.resize(1000, 600);
    ConfigModel model = Sample();
    page.ExchangeWithModel(model, ModelDirection::Load);
    const QList<CaptionedValue> rows = CaptionedValues(model);

    // The page's controls by the name a screen reader says; a name stands once.
    QHash<QString, QWidget*> byName;
    QSet<QString> repeated;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget)
            && !qobject_cast<QAbstractSpinBox*>(widget) && !qobject_cast<QAbstractButton*>(widget))
            continue;
        if (qobject_cast<QLineEdit*>(widget) && qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue;  // a picker's own edit
        const QString name = Name(widget);
        if (byName.contains(name))
            repeated << name;
        byName.insert(name, widget);
    }
    QHash<QString, QGroupBox*> groups;
    for (QGroupBox* box : page.findChildren<QGroupBox*>())
        groups.insert(box->title(), box);

    int checked = 0;
    for (const CaptionedValue& row : rows) {
        if (row.pageId != PageId::Setpoints || kUnshown.contains(row.key))
            continue;
        const QString what = row.FullCaption() + QStringLiteral(" = ") + row.value;
        QVERIFY2(!repeated.contains(row.caption), qPrintable(what));
        if (QWidget* control = byName.value(row.caption)) {
            if (auto* box = qobject_cast<QCheckBox*>(control))
                QCOMPARE(box->isChecked() ? kCaptionYes : kCaptionNo, row.value);
            else
                QVERIFY2(Shown(control) == row.value, qPrintable(what + QStringLiteral(" / shown ") + Shown(control)));
        } else if (QGroupBox* box = groups.value(row.caption)) {
            // A radio pair under its group's title, or a group that is ticked.
            if (box->isCheckable()) {
                QCOMPARE(box->isChecked() ? kCaptionYes : kCaptionNo, row.value);
            } else {
                QString chosen;
                for (QRadioButton* radio : box->findChildren<QRadioButton*>())
                    chosen = radio->isChecked() ? radio->text() : chosen;
                QVERIFY2(chosen == row.value, qPrintable(what + QStringLiteral(" / chosen ") + chosen));
            }
        } else if (row.field.startsWith("harm_") || row.field.startsWith("iharm_")) {
            // A cell of the grid: its row label and its order.
            static const QHash<QString, int> gridRows = {
                {QStringLiteral("KU(n)нд,%"), 1}, {QStringLiteral("KU(n)пред,%"), 2},
                {QStringLiteral("KUig(n)нд,%"), 3}, {QStringLiteral("KUig(n)пред,%"), 4}};
            const QStringList parts = row.caption.split(QStringLiteral(" n = "));
            QCOMPARE(parts.size(), 2);
            QVERIFY2(gridRows.contains(parts[0]), qPrintable(what));
            const auto* grid = page.findChild<QTableWidget*>(QStringLiteral("coefficientGrid"));
            QCOMPARE(grid->item(gridRows.value(parts[0]), parts[1].toInt())->text(), row.value);
        } else if (QWidget* radio = byName.value(row.caption.section(QStringLiteral(": "), 1) + QStringLiteral(": ")
                                                 + row.value)) {
            // A row of radios without text: "<row label>: <column head>" is the one checked.
            QVERIFY2(qobject_cast<QRadioButton*>(radio)->isChecked(), qPrintable(what));
        } else {
            // A picker holds two or three fields: "Время:" shows hours, minutes and seconds.
            const qsizetype comma = row.caption.lastIndexOf(QStringLiteral(", "));
            QWidget* picker = byName.value(row.caption.left(comma >= 0 ? comma : row.caption.lastIndexOf(u' ')));
            QVERIFY2(qobject_cast<QAbstractSpinBox*>(picker), qPrintable(what));
            QVERIFY2(Shown(picker).startsWith(row.value), qPrintable(what + QStringLiteral(" / shown ") + Shown(picker)));
        }
        ++checked;
    }
    // The page's own rows, less those it keeps unseen.
    QCOMPARE(checked, int(std::count_if(rows.begin(), rows.end(), [](const CaptionedValue& row) {
                 return row.pageId == PageId::Setpoints && !kUnshown.contains(row.key);
             })));
    QVERIFY(checked > 300);
}

QTEST_MAIN(SetpointCaptionsTest)
#include "tst_setpointcaptions.moc"
