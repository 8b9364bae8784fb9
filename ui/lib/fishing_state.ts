/** The slacking-off timer: whether it runs and since when (milliseconds since 1970, 0 when idle). */
export interface FishingState {
  isFishing: boolean;
  startAt: number;
}
