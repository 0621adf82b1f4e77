declare const __SCRIVLO_DESKTOP_API_BASE__: string;
