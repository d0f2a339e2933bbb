#pragma once
// How the WWAN profiles view opens the profile editor sheet.

#include <QString>
#include <functional>

#include "PultaroApp/regional/profiles/SelectionCriteria.h"

class KVProfileManager;
class KVProfilev2;
class QWidget;

namespace pn {

class ProfileEditing {
  public:
    virtual ~ProfileEditing() = default;
    // The regional subzone ("gb", "es", "latam"...), set before each opening.
    virtual void setSubzone(const QString& subzone) = 0;
    // Opens the sheet on `window` for `profile` (edited in place; it stays the caller's). The sub-profile
    // edited is profile->subProfileForContext(context). `manager` answers the uniqueness check. `ended`
    // gets 1 (accepted) or 0 (cancelled) once, after the sheet has closed.
    virtual void beginEditSheet(KVProfilev2* profile, QWidget* window, KVProfileManager* manager,
                                const KVProfileContext& context, bool isNew,
                                std::function<void(int returnCode, KVProfilev2* edited)> ended) = 0;
    // Closes an open sheet as Cancel does (its `ended` gets 0), writing nothing: the profile it edits is
    // about to go. Nothing to do for an editor whose sheets never outlive beginEditSheet().
    virtual void cancelEditSheet() {}
};

}  // namespace pn
