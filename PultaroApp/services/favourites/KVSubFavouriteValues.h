/*
 * Holds a sub-favourite's launch data as plain fields behind the KVSubFavourite interface, so the
 * system and user-defined kinds add only what differs. The setters neither check nor derive
 * anything; keeping the values in step is up to the code that fills them.
 */
#pragma once
// The fields every sub-favourite keeps, shared by both kinds.

#include "PultaroApp/services/favourites/KVFavourite.h"

class KVSubFavouriteValues : public KVSubFavourite {
  public:
    QVariantMap asDictionary() const override;

    QString connectionName() const override { return connectionName_; }
    void setConnectionName(const QString& name) override { connectionName_ = name; }
    QString file() const override { return file_; }
    void setFile(const QString& file) override { file_ = file; }
    QString url() const override { return url_; }
    void setUrl(const QString& url) override { url_ = url; }
    QString urlOrFile() const override { return urlOrFile_; }
    // Independent of url, file and type: changing one of those leaves this as it was, so set it
    // again afterwards.
    void setUrlOrFile(const QString& urlOrFile) override { urlOrFile_ = urlOrFile; }
    int type() const override { return type_; }
    void setType(int type) override { type_ = type; }
    bool showAsService() const override { return showAsService_; }
    void setShowAsService(bool show) override { showAsService_ = show; }
    bool useConnection() const override { return useConnection_; }
    void setUseConnection(bool use) override { useConnection_ = use; }

  private:
    QString connectionName_;
    QString file_;
    QString url_;
    QString urlOrFile_;
    int type_ = KVFavouriteTypeWeb;
    bool showAsService_ = false;
    bool useConnection_ = false;
};
