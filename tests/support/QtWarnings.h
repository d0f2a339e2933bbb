#pragma once
// Records what Qt warns of (warnings and worse) while it lives, so that a test
// can assert a road prints none; the messages still reach the handler before
// it. One at a time; Qt's network thread may warn too, hence the lock.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pn::testing {

class QtWarnings {
  public:
    QtWarnings() {
        QMutexLocker lock(&guard());
        current() = this;
        previous_ = qInstallMessageHandler(&record);
    }
    ~QtWarnings() {
        QMutexLocker lock(&guard());
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    QStringList messages() const {
        QMutexLocker lock(&guard());
        return messages_;
    }

  private:
    // One lock for the recorder in place and its messages: a warning from
    // another thread may come while the recorder goes.
    static QMutex& guard() {
        static QMutex mutex;
        return mutex;
    }
    static QtWarnings*& current() {
        static QtWarnings* recording = nullptr;
        return recording;
    }

    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&guard());
            QtWarnings* self = current();
            if (self == nullptr) return;
            if (type != QtDebugMsg && type != QtInfoMsg) self->messages_ << message;
            previous = self->previous_;
        }
        if (previous) previous(type, context, message);
    }

    QtMessageHandler previous_ = nullptr;
    QStringList messages_;
};

}  // namespace pn::testing
