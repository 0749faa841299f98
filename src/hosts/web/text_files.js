// The user's own files: a file opened or dropped on the page is detected
// and converted by the program's own conversions (tav-edit's, built into
// tav.js: UTF-8 with or without a byte-order mark, or Shift-JIS; LF, CR LF
// or no line end) into the Shift-JIS with CR LF the editor edits, and a
// save goes out in the file's own form again. A file that could not come
// back unchanged is refused with the reason, before anything else happens.
// The form of each kept document is kept with the page's state; a document
// kept without one is written out as the editor holds it.
'use strict';

window.tavFiles = (function () {
  const message = document.getElementById('file-message');

  // The form of the editor's own text (page_link.cpp lists a form's fields).
  const asIs = { encoding: 'shift_jis', byteOrderMark: false, lineEnds: 'crlf' };

  // Runs one conversion of the program `module` (tav.js, running or not
  // yet started) on `bytes` (into `form`): { ok, bytes, form, reason }.
  function run(module, convert, bytes, form) {
    module.tavFileInput = bytes;
    module.tavFileForm = form;
    try {
      convert();
      return module.tavFileResult;
    } finally {
      module.tavFileInput = null;
      module.tavFileForm = null;
      module.tavFileResult = null;
    }
  }

  // A file's bytes as the editor's text: { ok: true, edited, form } or
  // { ok: false, reason }.
  function convertIn(module, bytes) {
    const result = run(module, () => module._tav_file_convert_in(), bytes, null);
    if (!result.ok) return { ok: false, reason: result.reason };
    return { ok: true, edited: result.bytes, form: result.form };
  }

  // The editor's text in the file's form: { ok: true, bytes } or
  // { ok: false, reason }.
  function convertOut(module, edited, form) {
    const result = run(module, () => module._tav_file_convert_out(), edited, form || asIs);
    return result.ok ? { ok: true, bytes: result.bytes } : { ok: false, reason: result.reason };
  }

  // ---- what the page says ---------------------------------------------------------

  function show(text) {
    message.textContent = text;
    message.hidden = false;
  }
  function clear() {
    message.textContent = '';
    message.hidden = true;
  }
  function refused(userName, reason) {
    show(userName + ': ' + reason + '; the file was not opened');
  }
  function notWritten(userName, reason) {
    show(userName + ': ' + reason + '; the download was not made');
  }

  // ---- dropping a file ------------------------------------------------------------

  function carriesFiles(event) {
    return event.dataTransfer && Array.from(event.dataTransfer.types || []).includes('Files');
  }
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    const file = event.dataTransfer && event.dataTransfer.files && event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    window.tavPage.openFile(file);
  });

  return { convertIn, convertOut, refused, notWritten, clear, asIs };
})();
