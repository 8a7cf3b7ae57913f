#pragma once
// The program's file dialogs: Qt's own dialog (the desktop's would speak the desktop's
// language), its sizes in Chinese units (chineseDataSize) where Qt writes "KiB".

#include <QString>

class QFileDialog;
class QWidget;

namespace qxc::app {

// A file to open, starting in folder (the working folder when empty); empty when cancelled.
QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
// A file to write, proposing name (a bare name or a path); empty when cancelled.
QString saveFileName(QWidget* parent, const QString& title, const QString& name, const QString& filter);

// Makes dialog show its sizes in Chinese units (done by the two above).
void useChineseSizes(QFileDialog& dialog);

} // namespace qxc::app
