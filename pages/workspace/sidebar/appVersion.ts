import { version } from '../../../package.json';

/** The version of this build, as shown in the sidebar's footer. */
export const APP_VERSION: string = version;
