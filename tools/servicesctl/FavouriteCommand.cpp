/*
 * Reads one favourites file through the application's import and prints the verdict, with the
 * reader's problem as the reason when no favourite came back.
 */
#include "FavouriteCommand.h"

#include "PultaroApp/services/favourites/FavouriteFileImport.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"

namespace servicesctl {

int runFavouriteCommand(const QStringList& arguments) {
    if (arguments.size() != 1) return kUsage;
    const pn::favouriteimport::FavouriteFileRead read =
        pn::favouriteimport::readFavouriteFile(KVFavouriteXMLCodec(), arguments.front());
    if (!read.favourite) {
        printLine(QStringLiteral("refused: ") + read.problem);
        return kRefused;
    }
    printLine(QStringLiteral("taken: ") + read.favourite->name());
    // A favourite without a sub-favourite is still taken; its type, url and file lines are then
    // left out.
    if (const KVSubFavourite* sub = read.favourite->subFavourite()) {
        printLine(QStringLiteral("type: %1").arg(sub->type()));
        printLine(QStringLiteral("url: ") + sub->url());
        printLine(QStringLiteral("file: ") + sub->file());
    }
    return kTaken;
}

}  // namespace servicesctl
