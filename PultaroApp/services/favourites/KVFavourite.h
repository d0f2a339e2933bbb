#pragma once
// A favourite: a named web address or local file, opened over a connection
// profile when it asks for one. It holds exactly one sub-favourite with that
// launch data. Operator favourites (KVSystemFavourite.h) are read-only; the
// user's own (KVUserDefinedFavourite.h) live in the shared object store.
// Pictures are the window's business: it picks them from isUserDefined() and
// the sub-favourite's type.

#include <QString>
#include <QVariantMap>

// The sub-favourite's type: what is opened.
inline constexpr int KVFavouriteTypeWeb = 0;
inline constexpr int KVFavouriteTypeFile = 1;

class KVSubFavourite {
  public:
    virtual ~KVSubFavourite() = default;

    // "connectionName", "file", "url" (never null), "useConnection",
    // "showAsService" and "erasable" (false); the user's kind adds "name" "".
    virtual QVariantMap asDictionary() const = 0;

    virtual QString connectionName() const = 0;
    virtual void setConnectionName(const QString& name) = 0;
    virtual QString file() const = 0;
    virtual void setFile(const QString& file) = 0;
    virtual QString url() const = 0;
    virtual void setUrl(const QString& url) = 0;
    // What is opened: the url for a web favourite, the file otherwise. Kept
    // in memory only; set from the type by whoever changes the type.
    virtual QString urlOrFile() const = 0;
    virtual void setUrlOrFile(const QString& urlOrFile) = 0;
    virtual int type() const = 0;
    virtual void setType(int type) = 0;
    virtual bool showAsService() const = 0;
    virtual void setShowAsService(bool show) = 0;
    virtual bool useConnection() const = 0;
    virtual void setUseConnection(bool use) = 0;
};

class KVFavourite {
  public:
    virtual ~KVFavourite() = default;

    // Gives the favourite an empty sub-favourite and answers it.
    virtual KVSubFavourite* addEmptySubFavourite() = 0;
    // Stable across restarts: "x-kova-favourite://<name>" for an operator
    // favourite, the object's store URI for a user favourite (empty until it
    // is stored).
    virtual QString favouriteID() const = 0;
    // The launch data; null when there is none (a user favourite with other
    // than one sub-favourite is logged and has none).
    virtual KVSubFavourite* subFavourite() const = 0;

    virtual QString name() const = 0;
    virtual void setName(const QString& name) = 0;
    virtual bool isUserDefined() const = 0;
    // Whether the launch goes through the sign-on manager with the user's data.
    virtual bool sendUserData() const = 0;
    virtual void setSendUserData(bool send) = 0;
};
