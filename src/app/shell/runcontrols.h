#pragma once
// The row of controls of a window that runs one long job in the background: its
// settings, a texts and boxes in reading order, then the start button, 取消 (off
// until a run starts) and the progress bar, which takes the rest of the row.

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <initializer_list>

namespace qxc::app {

struct RunControls {
    // One piece of the settings: a text shown as a label, or a box.
    struct Part {
        Part(const QString& label) : text(label) {}
        Part(QWidget* box) : widget(box) {}
        QString text;
        QWidget* widget = nullptr;
    };

    RunControls(QWidget* parent, std::initializer_list<Part> settings, const QString& runText)
        : run(new QPushButton(runText, parent)), cancel(new QPushButton(QStringLiteral("取消"), parent)),
          progress(new QProgressBar(parent)), row(new QHBoxLayout) {
        cancel->setEnabled(false);
        progress->setRange(0, 1);
        progress->setValue(0);
        for (const Part& part : settings)
            row->addWidget(part.widget ? part.widget : new QLabel(part.text, parent));
        row->addWidget(run);
        row->addWidget(cancel);
        row->addWidget(progress, 1);
    }

    QPushButton* run;
    QPushButton* cancel;
    QProgressBar* progress;
    QHBoxLayout* row; // for the window's layout to take
};

} // namespace qxc::app
