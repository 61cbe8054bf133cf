// Answering the save dialog and the message boxes that a click opens: the
// answer runs once the modal window is up, while the click waits.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace norvesta::testing {

// Runs `answer` on the next modal window once it is up.
inline void when_modal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Answers the save dialog as a person typing a whole path: the name box gets
// the path itself (selectFile would first move to its folder, which the
// dialog refuses for a folder that does not exist). False when the modal
// window is not the dialog.
inline bool answer_save_dialog(QWidget* modal, const QString& filter, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name)
        return false;
    dialog->selectNameFilter(filter);
    name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}

}  // namespace norvesta::testing
