/*
 * Holds a profile's name and the sub-profiles it owns, and chooses among them. Construction adds
 * one empty sub-profile, so the principal lookup has an answer from the start, and the context
 * lookup falls back on it.
 */
#include "PultaroApp/regional/profiles/KVProfilev2.h"

#include "PultaroApp/regional/profiles/ProfileText.h"

KVProfilev2::KVProfilev2(const QString& name) : name_(pn::profiletext::trimBlanks(name)) {
    addEmptySubProfile();
}

KVProfilev2::~KVProfilev2() = default;

KVSubProfilev2* KVProfilev2::addEmptySubProfile() {
    subProfiles_.push_back(std::make_unique<KVSubProfilev2>());
    return subProfiles_.back().get();
}

QString KVProfilev2::profileID() const { return QStringLiteral("x-kova-profile://") + name_; }

void KVProfilev2::setName(const QString& name) {
    // QString counts null equal to empty, so the second test lets a change between unset and empty
    // through.
    if (name_ == name && name_.isNull() == name.isNull()) return;
    name_ = name;
    emit nameChanged();
}

KVSubProfilev2* KVProfilev2::subProfile() const {
    for (const auto& sub : subProfiles_) {
        if (sub->selectionCriteria() == pn::kDefaultCriterion) return sub.get();
    }
    return subProfiles_.empty() ? nullptr : subProfiles_.front().get();
}

KVSubProfilev2* KVSystemProfilev2::subProfileForContext(const KVProfileContext& context) const {
    for (const auto& sub : subProfiles()) {
        if (pn::contextIsMatchedByCriteria(context, sub->selectionCriteria())) return sub.get();
    }
    return subProfile();
}
