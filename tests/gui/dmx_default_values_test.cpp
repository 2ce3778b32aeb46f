/*
 * Qt Test cases for the DMX default value window, whose grid has one fixed row per channel; the
 * count comes from PROFINET_NB_IN in the project's ParGen file. One case enters an out-of-range
 * value, expects the row error on OK, corrects it and compares the saved XML byte for byte. The
 * other sets zero channels and checks that the empty grid shows a note that fits its label.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFDMXDefVal.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {} // namespace

class DmxDefaultValuesTest : public QObject {
    Q_OBJECT
private slots:
    void oneRowPerChannelCheckedAndSaved() {
        TestProject p(22);
        QVERIFY(p.created);
        // A channel count of 3 gives three grid rows, as the rowCount check below confirms.
        p.write(ProjectFile::ParGen, "<Par_Gen><PROFINET_NB_IN>3</PROFINET_NB_IN></Par_Gen>");
        MessageRecorder messages;
        TFDMXDefVal window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QString("DMX Default Value"));
        QCOMPARE(window.size(), QSize(475, 337));
        QCOMPARE(window.model(0)->rowCount(), 3);
        QCOMPARE(window.model(0)->headerData(0, Qt::Horizontal).toString(), QString("Channel"));
        QVERIFY(!window.noChannelsNote()->isVisible());
        // The window has no insert button, because rows follow the channel count rather than user
        // edits.
        QVERIFY(!window.findChild<QPushButton*>("Btn_InsertRow"));

        GridModel* model = window.model(0);
        // 256 is one above the 255 limit; the error names row 2, because rows are counted from 1.
        QVERIFY(model->setData(model->index(1, 1), QString("256"), Qt::EditRole));
        window.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 2!! Default Value must be between 0 and 255"));
        QVERIFY(model->setData(model->index(1, 1), QString("255"), Qt::EditRole));
        messages.clear();
        window.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        // The file holds one Row per channel in order, with untouched rows saved as 0, followed by
        // a version comment after the root element.
        QCOMPARE(p.read(ProjectFile::DmxDefaultValues),
                 QByteArray("<DMX_Default_Values><Row Default_Value=\"0\" Mnemonic=\"\"/><Row "
                            "Default_Value=\"255\" Mnemonic=\"\"/><Row Default_Value=\"0\" "
                            "Mnemonic=\"\"/></DMX_Default_Values><!--SW_VERSION = 1.002-->"));
    }

    void noChannelsShowsAnEmptyGridAndSaysSo() {
        TestProject p(22);
        QVERIFY(p.created);
        p.write(ProjectFile::ParGen, "<Par_Gen><PROFINET_NB_IN>0</PROFINET_NB_IN></Par_Gen>");
        TFDMXDefVal window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.model(0)->rowCount(), 0);
        QLabel* note = window.noChannelsNote();
        QVERIFY(note && note->isVisible());
        // The whole note fits its box.
        const QRect needed =
            note->fontMetrics().boundingRect(note->rect(), Qt::TextWordWrap | Qt::AlignCenter, note->text());
        QVERIFY(note->rect().contains(needed));
        window.grab().save(QDir::temp().filePath("TFDMXDefVal_empty.png"));
    }
};

QTEST_MAIN(DmxDefaultValuesTest)
#include "dmx_default_values_test.moc"
