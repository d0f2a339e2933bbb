#pragma once
// The regular expressions that find web addresses in free text (messages,
// alerts): either an address with a scheme or "www", or a bare host name that
// ends in a known top-level domain. Both are used case-insensitively. Their
// groups capture nothing (only the whole match is used, and a repeated
// capturing group makes each try cost the square of the text it reads), and
// the top-level domains are grouped by their first letter, each group in the
// order of the full list, so that a try reads a handful of them, not all.

namespace pn {

inline constexpr const char* KVUrlDetectorRegexp =
    R"((?:(?:(?:ftp|http|https|FTP|HTTP|HTTPS):\/\/|(?:www|WWW\d{0,3}\.))(?:\w+:{0,1}\w*@)?(?:[a-zA-Z0-9()+,-.:=@;$_!*'%?#&|\\|/]*)(?::[0-9]+)?(?:[a-zA-Z0-9()+,-.:=@;$_!*'%?#&|\\]*)(?::[0-9]+)?)|(?:(?<=\b)(?<!\@)(?:[a-zA-Z0-9][a-zA-Z0-9()+,-.:=;$_!*'%?#]*)\.(?:a(?:ero|rpa|sia|c|d|e|f|g|i|l|m|n|o|q|r|s|t|u|w|z)|b(?:iz|a|b|d|e|f|g|h|i|j|m|n|o|r|s|t|v|w|y|z)|c(?:at|om|oop|a|c|d|f|g|h|i|k|l|m|n|o|r|u|v|x|y|z)|d(?:e|j|k|m|o|z)|e(?:du|c|e|g|r|s|t|u)|f(?:i|j|k|m|o|r)|g(?:ov|a|b|d|e|f|g|h|i|l|m|n|p|q|r|s|t|u|w|y)|h(?:k|m|n|r|t|u)|i(?:net|nfo|nt|d|e|l|m|n|o|q|r|s|t)|j(?:obs|e|m|o|p)|k(?:e|g|h|i|m|n|p|r|w|y|z)|l(?:a|b|c|i|k|r|s|t|u|v|y)|m(?:il|obi|useum|a|c|d|e|g|h|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z)|n(?:ame|et|a|c|e|f|g|i|l|o|p|r|u|z)|o(?:rg|m)|p(?:ro|a|e|f|g|h|k|l|m|n|r|s|t|w|y)|qa|r(?:e|o|s|u|w)|s(?:a|b|c|d|e|g|h|i|j|k|l|m|n|o|r|t|u|v|y|z)|t(?:el|ravel|c|d|f|g|h|j|k|l|m|n|o|p|r|t|v|w|z)|u(?:a|g|k|s|y|z)|v(?:a|c|e|g|i|n|u)|w(?:f|s)|xxx|y(?:e|t)|z(?:a|m|w))(?::[0-9]+)?(?:/[a-zA-Z0-9()+,-.:=@;$_!*'%?#&|\\]*)*(?![a-zA-Z0-9()+,-./:=@;$_!*'%?#&|\\])))";

// The simpler one, for messages shown with plain web links: an address with a
// scheme, "www." or "ftp.", or a host followed by a path ("example.com/offers").
inline constexpr const char* KVUrlDetectorSimpleRegexp =
    R"((\b(?:(?:https?|ftp)://|www\.|ftp\.)[-A-Z0-9+&@#/%=~_|$?!:,.]*[-A-Z0-9+&@#/%=~_|$])|([-a-z0-9]*[a-z0-9])[.]([a-z][a-z]|[a-z][a-z][a-z]|[a-z][a-z][a-z][a-z])[/]([-a-z0-9]*[a-z0-9]))";

}  // namespace pn
