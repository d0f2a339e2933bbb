#pragma once
// Profiles as XML: the `wwan-connection` element of the regional document, of
// the user's profiles file "Profilesv2.xml", of exchange files (".kova"), of
// the operator's update file and of favourite exchange files. Stateless.
//
// Files from outside are untrusted: they are read within the limits of
// ProfileXmlDocument.h, and an import or update whose profile is incomplete
// (no name, a missing required element) or whose IMSI criterion does not
// compile is refused as a whole with a message saying why.

#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "PultaroApp/regional/profiles/KVProfilev2.h"

inline const QString PNDefaultImportExtension = QStringLiteral("kova");

class KVProfileXMLCodec {
  public:
    // Fills `profile` from a `wwan-connection` element (any element name is
    // accepted): its name, then one sub-profile per `profile` element, the
    // first into the principal sub-profile. False when a sub-profile lacks
    // what it requires; the settings read before that stay set.
    bool loadProfile(KVProfilev2& profile, pugi::xml_node element) const;
    bool loadSubProfile(KVSubProfilev2& subProfile, pugi::xml_node profileElement) const;
    bool loadAuthInfoIntoSubProfile(KVSubProfilev2& subProfile, pugi::xml_node profileElement) const;
    bool loadDNSInfoIntoSubProfile(KVSubProfilev2& subProfile, pugi::xml_node profileElement) const;
    bool loadProxyInfoIntoSubProfile(KVSubProfilev2& subProfile, pugi::xml_node profileElement) const;

    // Appends the profile's `wwan-connection` element to `parent`, for the
    // favourite exchange file that embeds it.
    void exportProfileFavourite(const KVProfilev2& profile, pugi::xml_node parent) const;
    // Writes the profiles file with the user-defined profiles of the list, in
    // order, names trimmed of blanks. Whatever it writes reads back: it
    // answers false, writing nothing, for an empty list, for a user profile
    // whose name is blank, and for profiles beyond the reader's limits (their
    // number, a text's length, the file's size); `error` then says which, and
    // the former file stays as it was.
    bool exportProfiles(const std::vector<const KVProfilev2*>& profiles, const QString& path,
                        QString* error = nullptr) const;
    // Why exportProfiles would refuse this user profile (a blank name, a
    // text beyond the reader's limits as written); empty when it would write it.
    QString exportProblem(const KVProfilev2& profile) const;
    // Writes an exchange file with this one profile; `zone` becomes the root's
    // "country". Refuses, as above, what an import would not read back.
    bool exportProfile(const KVProfilev2& profile, const QString& path, const QString& zone,
                       QString* error = nullptr) const;

    // True when the file reads as XML within the limits and holds at least one profile.
    bool isValidProfileFile(const QString& path) const;
    // Loads the file's first profile into `profile` (an exchange or favourite
    // file from outside); false, saying why, when it is incomplete or refused.
    bool importProfile(KVProfilev2& profile, const QString& path, QString* error = nullptr) const;
    // Reads the user's profiles file. Nothing when the file is missing,
    // unreadable or holds no profile; `error` says why only when the file is
    // unreadable (missing or empty files are normal). A profile that fails
    // part-way is kept with what was read, unless it has no name.
    std::optional<std::vector<std::unique_ptr<KVUserDefinedProfilev2>>> importProfiles(
        const QString& path, QString* error = nullptr) const;
    // Reads an operator update file: every profile, or nothing with the reason
    // when the file cannot be read or any profile in it is refused. A file
    // without profiles answers an empty list.
    std::optional<std::vector<std::unique_ptr<KVSystemProfilev2>>> UpdateProfiles(
        const QString& path, QString* error = nullptr) const;

    // Empty when a profile read from outside may be kept; otherwise why not.
    static QString importProblem(const KVProfilev2& profile);
};
