// The article files in a library folder, read as the proof of what the
// application stored.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

// The names of the article files (with `suffix` '.backup.1.json' and so on,
// of their backups); null before a first save made the articles folder.
export function articleFiles(library, suffix = '.json') {
  const folder = join(library, 'articles');
  if (!existsSync(folder)) return null;
  const pattern = new RegExp(`^article-[0-9a-f-]+${suffix.replace(/\./g, '\\.')}$`);
  return readdirSync(folder).filter((name) => pattern.test(name));
}

export const readArticle = (library, name) => JSON.parse(readFileSync(join(library, 'articles', name), 'utf8'));

// The one article of the library; null while there is none or more than one.
export function onlyArticle(library) {
  const files = articleFiles(library);
  return files && files.length === 1 ? readArticle(library, files[0]) : null;
}

// The first article file (or backup) found; null while there is none, or
// while it is caught between the write and the rename.
export function storedArticle(library, suffix = '.json') {
  const file = articleFiles(library, suffix)?.[0];
  try {
    return file ? readArticle(library, file) : null;
  } catch {
    return null;
  }
}

// Every article file that reads whole now; one being replaced is left for
// the next look.
export function storedArticles(library) {
  return (articleFiles(library) ?? []).flatMap((name) => {
    try {
      return [readArticle(library, name)];
    } catch {
      return [];
    }
  });
}
