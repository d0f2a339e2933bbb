#pragma once
// The operator's contact-backup service as an import source, offered where
// the regional information says it is available. It imports nothing itself:
// choosing it closes the wizard, which hands the request to the contacts
// window.

#include <functional>

#include "PultaroApp/sms/contactimport/PNContactImporterProtocol.h"

namespace pn::sms {

class PNFerrowContactImporter final : public PNContactImporterProtocol {
  public:
    explicit PNFerrowContactImporter(const std::function<QString(const QString&)>& localize);

    QString sourceName() const override { return sourceName_; }
    QString sourceDescription() const override { return sourceDescription_; }
    void importWithModalDelegate(PNContactImportDelegate&) override {}
    bool handsBackToContactsWindow() const override { return true; }

  private:
    QString sourceName_;
    QString sourceDescription_;
};

}  // namespace pn::sms
