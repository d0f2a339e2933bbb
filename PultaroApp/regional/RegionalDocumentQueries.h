#pragma once
// The regional queries over one document and zone pair, without the launch
// machinery of the regional manager: for tools, and for the tests of anything
// that asks regional questions.

#include <utility>

#include "PultaroApp/regional/KVRegionalQueries.h"

class RegionalDocumentQueries final : public KVRegionalQueries {
  public:
    RegionalDocumentQueries(std::shared_ptr<const pugi::xml_document> document, QString zone, QString subZone)
        : document_(std::move(document)),
          zone_(std::move(zone).toLower()),
          subZone_(std::move(subZone).toLower()) {}

    QString zone() const override { return zone_; }
    QString subZone() const override { return subZone_; }

  protected:
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return document_; }

  private:
    std::shared_ptr<const pugi::xml_document> document_;
    QString zone_;
    QString subZone_;
};
