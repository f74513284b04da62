// Article records as they enter the page: a fresh article, cleaning of
// stored records, the working-material save guard and the choice of the
// article to open at start-up. Pure over plain records.

import { edClone, edValidate, edValidateArticle } from '../../article/editorial.js';
import { normalizeMode, sanitizeOverrides } from '../common/preferences.js';
import { writerMessage } from '../common/messages.js';
import { isPlainRecord, ownValue, safeCopy } from '../common/safe-copy.js';

// "article-" and a random UUID, or time and random digits without one.
export function newId() {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === 'function') return `article-${c.randomUUID()}`;
  return `article-${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}

export function freshDoc(modeId = 'clear', now = new Date().toISOString()) {
  return {
    id: newId(),
    title: '',
    modeId,
    body: '',
    createdAt: now,
    updatedAt: now,
    ruleOverrides: {},
    ignoredRuleIds: [],
    ignoredTerms: [],
    personalWords: [],
  };
}

const TEXT_LISTS = ['ignoredTerms', 'personalWords', 'ignoredRuleIds', 'dismissedNotes'];

// The first reason a record may not be saved, or the empty text. `sources`
// maps article id to the record as it was loaded when it failed then.
export function editorialProblem(article, sources) {
  try {
    const recorded = article && sources ? sources.get(article.id) : undefined;
    for (const record of recorded ? [recorded, article] : [article]) {
      edValidate(ownValue(record, 'editorial'));
      if (ownValue(record, 'reviewSettings') !== undefined) edValidateArticle(record);
    }
    return '';
  } catch (error) {
    // A refusal asked for on every save and render: its reason is the answer,
    // which the caller shows.
    return writerMessage(error, 'Unsupported editorial material.');
  }
}

// A stored record made fit for the page. What can be repaired is repaired
// first; only a fault that remains gets the record recorded in `sources`,
// so a fixable fault does not block the article every start.
export function cleanArticle(stored, sources, now = new Date().toISOString()) {
  const source = isPlainRecord(stored) ? safeCopy(stored) : {};
  const article = { ...freshDoc('clear', now), ...source };
  if (typeof article.title !== 'string') article.title = '';
  if (typeof article.modeId !== 'string') article.modeId = normalizeMode(article.modeId);
  for (const key of TEXT_LISTS) {
    const list = article[key];
    article[key] = Array.isArray(list) ? list.filter((item) => typeof item === 'string') : [];
  }
  article.ruleOverrides = sanitizeOverrides(article.ruleOverrides);
  article.createdAt = typeof source.createdAt === 'string' ? source.createdAt : now;
  article.updatedAt = typeof source.updatedAt === 'string' ? source.updatedAt : article.createdAt;
  if (sources && editorialProblem(article, null) && !sources.has(article.id)) {
    sources.set(article.id, edClone(source));
  }
  return article;
}

// In the trash: `trashedAt` holds the time it went there. Start-up and the
// article list both ask this, so an article is never listed as trashed yet
// opened at start, or the other way round.
export function isTrashed(article) {
  return typeof article.trashedAt === 'string' && article.trashedAt !== '';
}

// The article to open: the remembered one unless trashed, else the most
// recently updated one not in the trash (ties keep the library's order),
// else null for a fresh article.
export function chooseStartArticle(articles, activeId) {
  const live = articles.filter((a) => !isTrashed(a));
  const remembered = typeof activeId === 'string' && activeId ? live.find((a) => a.id === activeId) : undefined;
  if (remembered) return remembered;
  let latest = null;
  for (const article of live) {
    if (latest === null || String(article.updatedAt) > String(latest.updatedAt)) latest = article;
  }
  return latest;
}
