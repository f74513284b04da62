// Files in and out through the web platform: a download offered through a
// temporary link, and the text of a file the writer chose.

// The link and its object address go once the download had time to start.
export function offerDownload(text, name, type, releaseAfterMs) {
  const address = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = address;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  setTimeout(() => {
    URL.revokeObjectURL(address);
    link.remove();
  }, releaseAfterMs);
}

// A chosen file read as UTF-8 text. Bytes that are not UTF-8 (a picture,
// a file in another encoding) fail the read instead of entering the page as
// replacement characters. A leading byte-order mark is dropped unless
// `keepByteOrderMark` asks for it.
export async function readText(file, { keepByteOrderMark = false } = {}) {
  const bytes = await file.arrayBuffer();
  return new TextDecoder('utf-8', { fatal: true, ignoreBOM: keepByteOrderMark }).decode(bytes);
}

// The name of the file the host's save dialog wrote: its answer names it
// (the writer may have changed the name in the dialog); an answer of true
// from an older host means the suggested name. Null when nothing was named.
export function savedName(answer, suggested) {
  if (typeof answer === 'string' && answer !== '') return answer;
  return answer === true ? suggested : null;
}
