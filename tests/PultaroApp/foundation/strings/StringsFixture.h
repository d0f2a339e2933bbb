#pragma once
// Writes strings tables into a temporary resources folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes <resources>/strings/<relativeName>.strings with the UTF-8 text.
inline void writeTable(const QString& resources, const QString& relativeName, const char* text) {
    const QString path = QDir(resources).filePath("strings/" + relativeName + ".strings");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}
