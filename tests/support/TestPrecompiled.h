// The suites' shared precompiled header: GoogleTest and the Qt Core headers
// most suites include, parsed once for the whole build instead of once per
// test source.
#pragma once

#include <gtest/gtest.h>

// Suites that link no Qt reuse this header too: Qt's version tag would make
// each of them need Qt's library at link time.
#define QT_NO_VERSION_TAGGING
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
