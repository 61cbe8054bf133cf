// Qt's own texts read in Spanish once the built-in translation is installed,
// whatever language the machine runs in.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/qt_texts.h"

class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    void message_box_buttons_read_in_spanish() {
        QVERIFY(norvesta::install_spanish_qt_texts(*QCoreApplication::instance()));
        QMessageBox box(QMessageBox::Information, QStringLiteral("Escaneo completado"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    }
};

QTEST_MAIN(TestQtTexts)
#include "test_qt_texts.moc"
