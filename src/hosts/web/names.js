// The names the documents are kept under: DOS's 8.3 names, which the
// editor opens. Whether a name is one, and which characters DOS takes, the
// program itself says (page_link.cpp), so that the page and the editor
// never disagree.
'use strict';

window.tavNames = (function () {
  function isDosName(module, name) {
    module.tavName = name;
    try {
      return module._tav_is_dos_name() === 1;
    } finally {
      module.tavName = null;
    }
  }

  function dosChars(module, text) {
    let out = '';
    for (const ch of text.toUpperCase()) {
      const c = ch.charCodeAt(0);
      if (ch.length === 1 && c !== 0x2e && module._tav_is_dos_name_char(c) === 1) out += ch;
    }
    return out;
  }

  // The user's name when it is an 8.3 name, else a short one in the way of
  // Windows (LETTER~1.TXT), unused by another kept document (`names`: the
  // kept documents' user names by short name).
  function shortName(module, userName, names) {
    if (isDosName(module, userName)) return userName;
    const dot = userName.lastIndexOf('.');
    const stem = dosChars(module, dot > 0 ? userName.slice(0, dot) : userName) || 'FILE';
    const ext = dot > 0 ? dosChars(module, userName.slice(dot + 1)).slice(0, 3) : '';
    for (let n = 1; n < 1000000; n++) {
      const tail = '~' + n;
      const name = stem.slice(0, 8 - tail.length) + tail + (ext ? '.' + ext : '');
      const taken = Object.prototype.hasOwnProperty.call(names, name) &&
          names[name] !== userName;
      if (!taken) return name;
    }
    return 'FILE.TXT';
  }

  return { isDosName, shortName };
})();
