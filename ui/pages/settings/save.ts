import type { Params } from '../../lib/params';

/** Saves the current record with `patch` over it; answers whether the core stored it. */
export type SaveFields = (patch: Partial<Params>) => Promise<boolean>;
