#pragma once

// For the window tests: a program directory of its own under a temporary home with an open
// project "P" of the variant, whose files are read and written by their kind.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/text.h"

struct TestProject {
    explicit TestProject(int code)
        : shell(*mosaicor::Variant::fromCode(code), mosaicor::ProgramDirs::under(home.path().toStdString())) {
        shell.startUp();
        created = !shell.createProject("P");
    }
    QString path(mosaicor::ProjectFile file) const { return mosaicor::gui::qs(shell.projectFile(file).string()); }
    QByteArray read(mosaicor::ProjectFile file) const {
        QFile in(path(file));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    void write(mosaicor::ProjectFile file, const QByteArray& content) const {
        QFile out(path(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    bool exists(mosaicor::ProjectFile file) const { return QFile::exists(path(file)); }

    QTemporaryDir home;
    mosaicor::Shell shell;
    mosaicor::LanguageTable texts;
    bool created = false;
};
