#pragma once
// The regular expressions that find web addresses in free text (messages,
// alerts): either an address with a scheme or "www", or a bare host name that
// ends in a known top-level domain. Both are used case-insensitively.

namespace pn {

inline constexpr const char* KVUrlDetectorRegexp =
    R"((((ftp|http|https|FTP|HTTP|HTTPS):\/\/|(www|WWW\d{0,3}\.))(\w+:{0,1}\w*@)?([a-zA-Z0-9()+,-.:=@;$_!*'%?#&|\\|/]*)(:[0-9]+)?([a-zA-Z0-9()+,-.:=@;$_!*'%?#&|\\]*)(:[0-9]+)?)|((?<=\b)(?<!\@)([a-zA-Z0-9]([a-zA-Z0-9()+,-.:=;$_!*'%?#])*)\.(aero|arpa|asia|biz|cat|com|COM|coop|edu|gov|inet|info|int|jobs|mil|mobi|museum|name|net|org|ORG|pro|tel|travel|xxx|ac|ad|ae|af|ag|ai|al|am|an|ao|aq|ar|as|at|au|aw|az|ba|bb|bd|be|bf|bg|bh|bi|bj|bm|bn|bo|br|bs|bt|bv|bw|by|bz|ca|cc|cd|cf|cg|ch|ci|ck|cl|cm|cn|co|cr|cu|cv|cx|cy|cz|de|dj|dk|dm|do|dz|ec|ee|eg|er|es|et|eu|fi|fj|fk|fm|fo|fr|ga|gb|gd|ge|gf|gg|gh|gi|gl|gm|gn|gp|gq|gr|gs|gt|gu|gw|gy|hk|hm|hn|hr|ht|hu|id|ie|il|im|in|io|iq|ir|is|it|je|jm|jo|jp|ke|kg|kh|ki|km|kn|kp|kr|kw|ky|kz|la|lb|lc|li|lk|lr|ls|lt|lu|lv|ly|ma|mc|md|me|mg|mh|mk|ml|mm|mn|mo|mp|mq|mr|ms|mt|mu|mv|mw|mx|my|mz|na|nc|ne|nf|ng|ni|nl|no|np|nr|nu|nz|om|pa|pe|pf|pg|ph|pk|pl|pm|pn|pr|ps|pt|pw|py|qa|re|ro|rs|ru|rw|sa|sb|sc|sd|se|sg|sh|si|sj|sk|sl|sm|sn|so|sr|st|su|sv|sy|sz|tc|td|tf|tg|th|tj|tk|tl|tm|tn|to|tp|tr|tt|tv|tw|tz|ua|ug|uk|UK|us|uy|uz|va|vc|ve|vg|vi|vn|vu|wf|ws|ye|yt|za|zm|zw)(:[0-9]+)?(/[a-zA-Z0-9()+,-.:=@;$_!*'%?#&|\\]*)*(?![a-zA-Z0-9()+,-./:=@;$_!*'%?#&|\\])))";

// The simpler one, for messages shown with plain web links: an address with a
// scheme, "www." or "ftp.", or a host followed by a path ("example.com/offers").
inline constexpr const char* KVUrlDetectorSimpleRegexp =
    R"((\b(?:(?:https?|ftp)://|www\.|ftp\.)[-A-Z0-9+&@#/%=~_|$?!:,.]*[-A-Z0-9+&@#/%=~_|$])|([-a-z0-9]*[a-z0-9])[.]([a-z][a-z]|[a-z][a-z][a-z]|[a-z][a-z][a-z][a-z])[/]([-a-z0-9]*[a-z0-9]))";

}  // namespace pn
