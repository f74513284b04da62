// The writing desk's page variables: the panel (null when the page has no
// desk), the selection remembered when it opened and the pending insertion
// preview of a saved cut. Kept apart from the desk's actions, so loading an
// article, saving and the review can reach the panel without importing them.

export const desk = {
  panel: null, // the DeskPanel made at start
  selection: null, // DeskSelection: from, to (canonical), scroll, page, articleId, baseBody
  cutPreview: null, // CutPreview: id, articleId, baseBody, from, to, before, after
};

export const editorialDesk = () => desk.panel;

export function renderDesk() {
  if (desk.panel) desk.panel.render();
}

export function dropCutPreview() {
  desk.cutPreview = null;
}

export const deskHasUnsaved = () => Boolean(desk.panel && desk.panel.hasUnsaved());
