// The JSON schemas of the routes' inputs and answers. Inputs allow no property that is not
// listed; answers list every property, so nothing else (a token hash) can leave the service.
import { ID_PATTERN } from './auth.js';
import { LEVEL_MIN } from './board_score.js';
import { ACHIEVEMENT_IDS } from './achievement_ids.js';

const error = {
  type: 'object',
  properties: { error: { type: 'string' } },
  required: ['error'],
};

const entry = {
  type: 'object',
  properties: {
    rank: { type: 'integer' },
    name: { type: 'string' },
    best: { type: 'integer' },
    date: { type: 'string' },
  },
  required: ['rank', 'name', 'best', 'date'],
};

const achievementList = {
  type: 'array',
  items: {
    type: 'object',
    properties: { id: { type: 'string' }, unlocked: { type: 'boolean' } },
    required: ['id', 'unlocked'],
  },
};

const nameInput = { type: 'string', minLength: 1, maxLength: 64 };

export const errors = { 400: error, 401: error, 403: error, 404: error, 429: error, 503: error };

export const register = {
  body: {
    type: 'object',
    properties: { name: nameInput },
    additionalProperties: false,
  },
  response: {
    201: {
      type: 'object',
      properties: { id: { type: 'string' }, token: { type: 'string' }, name: { type: 'string' } },
      required: ['id', 'token', 'name'],
    },
    ...errors,
  },
};

export const me = {
  response: {
    200: {
      type: 'object',
      properties: {
        id: { type: 'string' },
        name: { type: 'string' },
        best: { type: ['integer', 'null'] },
        date: { type: ['string', 'null'] },
        rank: { type: ['integer', 'null'] },
      },
      required: ['id', 'name', 'best', 'date', 'rank'],
    },
    ...errors,
  },
};

export const setName = {
  body: {
    type: 'object',
    properties: { name: nameInput },
    required: ['name'],
    additionalProperties: false,
  },
  response: {
    200: {
      type: 'object',
      properties: { id: { type: 'string' }, name: { type: 'string' } },
      required: ['id', 'name'],
    },
    ...errors,
  },
};

/** @param {number} finalLevel the game's last level: no best can be higher */
export const report = (finalLevel) => ({
  body: {
    type: 'object',
    properties: { best: { type: 'integer', minimum: LEVEL_MIN, maximum: finalLevel } },
    required: ['best'],
    additionalProperties: false,
  },
  response: {
    200: {
      type: 'object',
      properties: {
        best: { type: 'integer' },
        date: { type: 'string' },
        rank: { type: 'integer' },
        improved: { type: 'boolean' },
      },
      required: ['best', 'date', 'rank', 'improved'],
    },
    ...errors,
  },
});

const limit = (fallback, most) => ({
  type: 'object',
  properties: { limit: { type: 'integer', minimum: 1, maximum: most, default: fallback } },
  additionalProperties: false,
});

export const top = {
  querystring: limit(10, 100),
  response: {
    200: { type: 'object', properties: { entries: { type: 'array', items: entry } }, required: ['entries'] },
    ...errors,
  },
};

const playerParams = {
  type: 'object',
  properties: { id: { type: 'string', pattern: ID_PATTERN } },
  required: ['id'],
};

export const around = {
  params: playerParams,
  querystring: limit(11, 101),
  response: {
    200: {
      type: 'object',
      properties: { rank: { type: ['integer', 'null'] }, entries: { type: 'array', items: entry } },
      required: ['rank', 'entries'],
    },
    ...errors,
  },
};

export const unlock = {
  body: {
    type: 'object',
    properties: {
      ids: {
        type: 'array',
        items: { type: 'string', enum: ACHIEVEMENT_IDS },
        minItems: 1,
        maxItems: ACHIEVEMENT_IDS.length,
        uniqueItems: true,
      },
    },
    required: ['ids'],
    additionalProperties: false,
  },
  response: {
    200: {
      type: 'object',
      properties: { added: { type: 'integer' }, achievements: achievementList },
      required: ['added', 'achievements'],
    },
    ...errors,
  },
};

export const achievements = {
  response: {
    200: { type: 'object', properties: { achievements: achievementList }, required: ['achievements'] },
    ...errors,
  },
};

export const health = {
  response: {
    200: { type: 'object', properties: { status: { type: 'string' } }, required: ['status'] },
    503: { type: 'object', properties: { status: { type: 'string' }, error: { type: 'string' } } },
  },
};

export const removeBest = {
  params: playerParams,
  response: {
    200: {
      type: 'object',
      properties: { id: { type: 'string' }, removed: { type: 'boolean' } },
      required: ['id', 'removed'],
    },
    ...errors,
  },
};

export const ban = {
  params: playerParams,
  response: {
    200: {
      type: 'object',
      properties: { id: { type: 'string' }, banned: { type: 'boolean' }, removed: { type: 'boolean' } },
      required: ['id', 'banned'],
    },
    ...errors,
  },
};
